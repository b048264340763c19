#include "DovrelMode.h"

std::vector<DovrelMode> DovrelMode::all()
{
    // The plug-in's own IDs (source/parameters/ParameterTable.h) and value texts, written out:
    // the host side shares no code with the plug-in it loads.
    const juce::String oversampleMode = "oversampleMode", linearPhase = "linearPhase";
    const auto times = juce::String::fromUTF8 (u8"\u00d7");

    return {
        {"1" + times + ", IIR, 3 bands (defaults)", {}},
        {"2" + times, {{oversampleMode, "2x"}}},
        {"8" + times, {{oversampleMode, "8x"}}},
        {"linear phase 1" + times, {{linearPhase, "On"}}},
        {"linear phase 8" + times, {{linearPhase, "On"}, {oversampleMode, "8x"}}},
    };
}
