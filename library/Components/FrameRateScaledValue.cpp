#include "FrameRateScaledValue.h"
