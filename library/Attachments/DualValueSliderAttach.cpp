#include "DualValueSliderAttach.h"
