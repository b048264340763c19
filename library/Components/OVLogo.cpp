#include "OVLogo.h"
