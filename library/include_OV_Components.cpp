// The translation unit of the OV component library. The DSP helpers are compiled
// on their own, so that the audio engine can be built without the interface code.

#include "include_OV_Components.h"

#include "ParamTypes/FullFrequencyRange.cpp"
#include "ParamTypes/GenericRange.cpp"
#include "ParamTypes/LinearRange.cpp"
#include "ParamTypes/OptionInt.cpp"
#include "ParamTypes/Precentage.cpp"

#include "Resources/FontDaysOne.cpp"
#include "Xml/SafeXml.cpp"
#include "Preferences/PreferencesManager.cpp"
#include "Looks/SimpleButtonLook.cpp"
#include "Looks/SimpleDropdownLook.cpp"
#include "Looks/SimplePathButtonLook.cpp"
#include "Presets/PresetModel.cpp"
#include "Presets/PresetSelector.cpp"
#include "Components/FrameRateScaledValue.cpp"
#include "Components/OverlayPanel.cpp"
#include "Components/ArcSlider.cpp"
#include "Components/OVLogo.cpp"
#include "Components/PeakValueMeter.cpp"
#include "Themes/ThemeManager.cpp"
#include "Themes/CustomThemeMenu.cpp"
#include "Attachments/DualValueSliderAttach.cpp"
#include "Attachments/MultiButtonIntegerAttach.cpp"
