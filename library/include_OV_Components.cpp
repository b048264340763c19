// The single translation unit of the OV component library.

#include "include_OV_Components.h"

#include "DSP/Convolver.cpp"
#include "DSP/EnvelopeDetector.cpp"
#include "ParamTypes/FullFrequencyRange.cpp"
#include "ParamTypes/GenericRange.cpp"
#include "ParamTypes/LinearRange.cpp"
#include "ParamTypes/OptionInt.cpp"
#include "ParamTypes/Precentage.cpp"
