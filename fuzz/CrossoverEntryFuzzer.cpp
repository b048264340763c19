/*
 * Fuzzes a crossover frequency field bound to a whole processor's high band cutoff. Each input
 * first resets the parameter to 5000 Hz and the label to its text, then is typed into the label
 * synchronously. The checks then require that the parameter stays in range and that the field is
 * never left empty. If the value changed, the entry must have held only digits, "." and "k", and
 * must have landed within 20 Hz ... 20 kHz.
 */
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzTarget.h"
#include "FuzzText.h"

#include "editor/CrossoverInputLabel.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "ParamTypes/FullFrequencyRange.h"

using namespace Dovrel;

namespace
{
struct CrossoverField
{
    CrossoverField() { field.setBounds (0, 0, 120, 26); }

    // The field's first child is taken as the label where entries are typed.
    juce::Label& label() { return *dynamic_cast<juce::Label*> (field.getChildComponent (0)); }

    // Members are built in declaration order, and cutoff and field both use processor.apvts, so
    // the processor must stay first.
    DovrelAudioProcessor processor;
    juce::RangedAudioParameter& cutoff = *processor.apvts.getParameter (ParameterIDs::highBandCutoff);
    CrossoverInputLabel field{processor.apvts, ParameterIDs::highBandCutoff};
};
} // namespace

// Whatever is typed into a crossover field is either refused, leaving the parameter
// and the shown text as they were, or becomes a frequency of 20 Hz ... 20 kHz.
DOVREL_FUZZ_TARGET (fuzzCrossoverEntry)
{
    FuzzEnvironment::get();
    static CrossoverField crossover;

    // Start each entry from the same frequency, as the host would show it.
    crossover.cutoff.setValueNotifyingHost (OV::ParamTypes::fullFrequencyRange.convertTo0to1 (5000.0f));
    // Setting the text as well as the parameter makes shownBefore the same for every input.
    crossover.field.updateLabelText (5000.0f);

    const auto typed = FuzzText::fromBytes (data, size);
    const auto shownBefore = crossover.label().getText();
    const auto valueBefore = crossover.cutoff.getValue();

    crossover.label().setText (typed, juce::sendNotificationSync);

    const auto value = crossover.cutoff.getValue();
    const auto shown = crossover.label().getText();
    // Case and spaces are ignored, so "5 K" is checked as "5k".
    const auto entry = typed.toLowerCase().removeCharacters (" ");
    const auto what = "the entry \"" + typed + "\"";

    FuzzCheck::requireInRange (crossover.cutoff, what);
    FuzzCheck::require (shown.isNotEmpty(), what + " left the field empty");

    // Values are compared exactly, so an entry that sets the same frequency again counts as
    // unchanged.
    if (value != valueBefore)
    {
        const auto hertz = OV::ParamTypes::fullFrequencyRange.convertFrom0to1 (value);
        // The small margins allow for float rounding in convertFrom0to1 at the range ends.
        FuzzCheck::require (hertz >= 19.99f && hertz <= 20000.01f, what + " set " + juce::String (hertz) + " Hz");
        FuzzCheck::require (entry.isNotEmpty() && entry.containsOnly ("0123456789.k"),
                            what + " was accepted although it is not a number of hertz or kilohertz");
        FuzzCheck::require (shown.containsOnly ("0123456789.k"), what + " shows \"" + shown + "\"");
    }
    else if (typed != shownBefore)
    {
        // A refused entry must leave the earlier text or a plain number in the field.
        FuzzCheck::require (shown == shownBefore || shown.containsOnly ("0123456789.k"),
                            what + " was refused but the field shows \"" + shown + "\"");
    }

    return 0;
}
