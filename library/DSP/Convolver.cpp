#include "Convolver.h"
