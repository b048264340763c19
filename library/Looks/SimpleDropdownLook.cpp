#include "SimpleDropdownLook.h"
