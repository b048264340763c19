#include "PeakValueMeter.h"
