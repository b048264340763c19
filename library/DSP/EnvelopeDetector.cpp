#include "EnvelopeDetector.h"
