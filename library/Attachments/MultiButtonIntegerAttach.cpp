#include "MultiButtonIntegerAttach.h"
