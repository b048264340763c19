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

#include "Resources/FontDaysOne.h"
#include "PathData/OVPathData.h"

#include "Xml/SafeXml.h"
#include "Preferences/PreferencesManager.h"
#include "Looks/SimpleButtonLook.h"
#include "Looks/SimpleDropdownLook.h"
#include "Looks/SimplePathButtonLook.h"
#include "Presets/PresetModel.h"
#include "Presets/PresetSelector.h"
#include "Components/FrameRateScaledValue.h"
#include "Components/OverlayPanel.h"
#include "Components/ArcSlider.h"
#include "Components/OVLogo.h"
#include "Components/PeakValueMeter.h"
#include "Themes/ThemeManager.h"
#include "Themes/CustomThemeMenu.h"
#include "Attachments/DualValueSliderAttach.h"
#include "Attachments/MultiButtonIntegerAttach.h"
