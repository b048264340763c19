#include "ArcSlider.h"
