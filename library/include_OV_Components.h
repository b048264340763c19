#pragma once

// The OV component library, shared with Orvane's other plug-ins. Everything is
// compiled through include_OV_Components.cpp.

#include "DSP/CircularBuffer.h"
#include "DSP/Convolver.h"
#include "DSP/EnvelopeDetector.h"
#include "ParamTypes/FullFrequencyRange.h"
#include "ParamTypes/GenericRange.h"
#include "ParamTypes/LinearRange.h"
#include "ParamTypes/LogNormRange.h"
#include "ParamTypes/MetaParameter.h"
#include "ParamTypes/OptionInt.h"
#include "ParamTypes/Precentage.h"
