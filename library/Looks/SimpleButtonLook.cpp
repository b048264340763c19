#include "SimpleButtonLook.h"
