#include "SimplePathButtonLook.h"
