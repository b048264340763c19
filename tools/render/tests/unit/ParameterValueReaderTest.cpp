/*
 * Checks how text typed for a parameter becomes a normalised 0..1 value, and how a refused text is
 * reported. Each parameterised case builds a fresh DovrelAudioProcessor and looks the parameter up
 * by ID through readFor. It then reads the text either as a plain value or, when asDisplayText is
 * set, only as display text. Accepted cases compare the value within a tolerance, and refused ones
 * check a single-line message that starts with the parameter ID. The later tests cover
 * ParameterSetter, which applies an assignment to the state tree, and ParameterAssignment::parse,
 * which splits "id=value".
 */
#include "ParameterSetter.h"
#include "ParameterValueReader.h"

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Dovrel;

namespace
{
struct Accepted
{
    const char* id;
    const char* typed;
    // When true, the text is read only as display text, so a bare "3.0" for preType counts as a
    // shown value and not as a plain number.
    bool asDisplayText;
    // Normalised 0..1 value, compared within 1e-4.
    float expected;
};

// Lets gtest print a case as "id=typed", marking display-text reads, instead of dumping the
// struct's bytes in failure output.
std::ostream& operator<< (std::ostream& os, const Accepted& c)
{
    return os << c.id << "=" << c.typed << (c.asDisplayText ? " (as text)" : "");
}

struct Refused
{
    const char* id;
    const char* typed;
    bool asDisplayText;
    const char* messagePart;
};

std::ostream& operator<< (std::ostream& os, const Refused& c)
{
    return os << c.id << "=" << c.typed << (c.asDisplayText ? " (as text)" : "");
}

// An unknown ID gives a failed Result with its own message, so a misspelled case fails instead of
// dereferencing a null parameter; on that path value is left untouched.
juce::Result readFor (DovrelAudioProcessor& engine, const char* id, const char* typed, bool asDisplayText, float& value)
{
    auto* parameter = engine.apvts.getParameter (id);
    if (parameter == nullptr)
        return juce::Result::fail ("no parameter");

    const ParameterValueReader reader (*parameter);
    return asDisplayText ? reader.readDisplayText (typed, value) : reader.read (typed, value);
}

class ParameterValueReaderAccepts : public ::testing::TestWithParam<Accepted>
{
};

TEST_P (ParameterValueReaderAccepts, GivesTheExpectedNormalisedValue)
{
    DovrelAudioProcessor engine;
    const auto& c = GetParam();
    // Starts outside 0..1, so a reader that reports success without writing the value cannot match
    // any expected value.
    auto value = -1.0f;
    const auto result = readFor (engine, c.id, c.typed, c.asDisplayText, value);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // Plain numbers are in the parameter's own range: for in, -0.25 over -1..1 gives (-0.25 + 1) /
    // 2 = 0.375, and for numBands, 2 over 1..3 gives 0.5.
    EXPECT_NEAR (value, c.expected, 1.0e-4f);
}

// Expected values follow from the documented mappings: in/out show -32..+32 dB over
// -1..1; crossovers are 20 * 1000^v Hz; percent is v * 100.
INSTANTIATE_TEST_SUITE_P (
    PlainNumbersAreValuesInRange, ParameterValueReaderAccepts,
    ::testing::Values (Accepted{"mix", "0.5", false, 0.5f}, Accepted{"mix", "1e-1", false, 0.1f},
                       Accepted{"numBands", "2", false, 0.5f}, Accepted{"numBands", "3", false, 1.0f},
                       Accepted{"oversampleMode", "1", false, 0.5f}, Accepted{"bypassAll", "1", false, 1.0f},
                       Accepted{"bypassAll", "0", false, 0.0f}, Accepted{"in", "-0.25", false, 0.375f},
                       Accepted{"in", " +1 ", false, 1.0f}, Accepted{"lowBandCutoff", "0.5", false, 0.5f}));

// Texts that are not plain numbers are read as display texts, with the spacing and case of the
// unit free. For example, "+6 dB" on in gives (6 + 32) / 64 = 0.59375, and "120 Hz" on a crossover
// gives log(120 / 20) / log(1000) ≈ 0.25938. The oversampleMode choices 1x, 2x and 8x map to 0,
// 0.5 and 1, and "-inf" and "-65 dB" both reach the bottom of noise.
INSTANTIATE_TEST_SUITE_P (
    OtherTextsAreDisplayTexts, ParameterValueReaderAccepts,
    ::testing::Values (
        Accepted{"in", "+6 dB", false, 0.59375f}, Accepted{"in", "-6dB", false, 0.40625f},
        Accepted{"out", "+0.0 dB", false, 0.5f}, Accepted{"gainLow", "+24 dB", false, 1.0f},
        Accepted{"thresholdTopLow", "-33.8 dB", false, 0.5775f}, Accepted{"oversampleMode", "8x", false, 1.0f},
        Accepted{"oversampleMode", "8 X", false, 1.0f}, Accepted{"oversampleMode", "2x", false, 0.5f},
        Accepted{"lowBandCutoff", "120 Hz", false, 0.2593843f}, Accepted{"lowBandCutoff", "1.5 kHz", false, 0.6250204f},
        Accepted{"highBandCutoff", "20 kHz", false, 1.0f}, Accepted{"highBandCutoff", "20 Hz", false, 0.0f},
        Accepted{"mix", "50%", false, 0.5f}, Accepted{"speed", "0 %", false, 0.0f},
        Accepted{"noise", "-inf", false, 0.0f}, Accepted{"noise", "-INF", false, 0.0f},
        Accepted{"noise", "-65 dB", false, 0.0f}, Accepted{"noise", "0 dB", false, 1.0f},
        Accepted{"bypassAll", "on", false, 1.0f}, Accepted{"bypassAll", "Off", false, 0.0f},
        Accepted{"expansionLow", "true", false, 1.0f}, Accepted{"soloMid", "no", false, 0.0f}));

// With asDisplayText set, even a bare number is read as display text: "3.0" on preType is refused
// as a plain value but accepted here as 0.5.
INSTANTIATE_TEST_SUITE_P (ForcedDisplayTexts, ParameterValueReaderAccepts,
                          ::testing::Values (Accepted{"preType", "3.0", true, 0.5f},
                                             Accepted{"postType", "6", true, 1.0f},
                                             Accepted{"numBands", "2", true, 0.5f},
                                             Accepted{"in", "+6 dB", true, 0.59375f}));

class ParameterValueReaderRefuses : public ::testing::TestWithParam<Refused>
{
};

TEST_P (ParameterValueReaderRefuses, WithAMessageNamingTheParameter)
{
    DovrelAudioProcessor engine;
    const auto& c = GetParam();
    auto value = -1.0f;
    const auto result = readFor (engine, c.id, c.typed, c.asDisplayText, value);

    // On failure this prints the value, to show what the reader wrongly accepted.
    ASSERT_TRUE (result.failed()) << "read as " << value;
    // Every refusal names the parameter first as "id: ", so the message can be shown on its own.
    EXPECT_TRUE (result.getErrorMessage().startsWith (juce::String (c.id) + ": ")) << result.getErrorMessage();
    EXPECT_TRUE (result.getErrorMessage().contains (c.messagePart)) << result.getErrorMessage();
    // Messages must stay on one line, with neither carriage return nor line feed.
    EXPECT_FALSE (result.getErrorMessage().containsAnyOf ("\r\n"));
}

// A bare number that fits only the display range, such as 6 on in (plain range -1..1) or 120 on a
// crossover, is refused with a hint to add the unit. It is not read as dB or Hz. A plain number
// for preType points to --param-text instead.
INSTANTIATE_TEST_SUITE_P (OutOfRange, ParameterValueReaderRefuses,
                          ::testing::Values (Refused{"mix", "1.5", false, "outside its range 0 to 1"},
                                             Refused{"mix", "-0.1", false, "outside its range 0 to 1"},
                                             Refused{"numBands", "4", false, "outside its range 1 to 3"},
                                             Refused{"in", "6", false, "add its unit, as in \"6 dB\""},
                                             Refused{"lowBandCutoff", "120", false, "as in \"120 Hz\""},
                                             Refused{"preType", "3.0", false, "--param-text"},
                                             Refused{"in", "+40 dB", false, "outside its range -32.0 dB to +32.0 dB"},
                                             Refused{"lowBandCutoff", "10 Hz", false, "outside its range"},
                                             Refused{"lowBandCutoff", "25 kHz", false, "outside its range"},
                                             Refused{"mix", "150%", false, "outside its range"},
                                             Refused{"noise", "-70 dB", false, "outside its range"},
                                             Refused{"preType", "7.5", true, "outside its range"}));

// Covers numbers between steps, unknown words, non-finite numbers, a wrong unit, a unit placed
// before the number and an empty text. For a choice parameter, the message lists its choices.
INSTANTIATE_TEST_SUITE_P (
    NotAValue, ParameterValueReaderRefuses,
    ::testing::Values (Refused{"numBands", "2.5", false, "not one of its values"},
                       Refused{"bypassAll", "0.5", false, "not one of its values"},
                       Refused{"oversampleMode", "4x", false, "not one of its values: 1x, 2x, 8x"},
                       Refused{"bypassAll", "maybe", false, "not one of its values"},
                       Refused{"numBands", "two", false, "not one of its values"},
                       Refused{"in", "loud", false, "cannot read \"loud\""},
                       Refused{"mix", "nan", false, "cannot read"}, Refused{"mix", "inf", false, "cannot read"},
                       Refused{"in", "6 dBFS", false, "the unit must be dB"},
                       Refused{"lowBandCutoff", "1.5k", false, "the unit must be Hz or kHz"},
                       Refused{"in", "6", true, "the unit must be dB"}, Refused{"in", "dB 6", false, "cannot read"},
                       Refused{"mix", "", false, "no value given"}));

// apply must set the value through the host-notifying path, so a listener hears the new normalised
// value, and describe must give the text back as "+6.0 dB".
TEST (ParameterSetter, SetsTheParameterWithHostNotification)
{
    DovrelAudioProcessor engine;
    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float newValue) override { heard = newValue; }
        void parameterGestureChanged (int, bool) override {}
        float heard = -1.0f;
    } listener;

    auto* in = engine.apvts.getParameter ("in");
    in->addListener (&listener);
    EXPECT_TRUE (ParameterSetter (engine.apvts).apply ({"in", "+6 dB", false}).wasOk());
    // The listener is destroyed before the engine, so it is removed while both still exist.
    in->removeListener (&listener);

    EXPECT_NEAR (in->getValue(), 0.59375f, 1.0e-6f);
    EXPECT_NEAR (listener.heard, 0.59375f, 1.0e-6f);
    EXPECT_EQ (ParameterSetter (engine.apvts).describe ("in"), "+6.0 dB");
}

// A refused apply must keep the earlier 0.25 rather than clamping 1.5 to 1.
TEST (ParameterSetter, ARefusedValueLeavesTheParameterAlone)
{
    DovrelAudioProcessor engine;
    auto* mix = engine.apvts.getParameter ("mix");
    ASSERT_TRUE (ParameterSetter (engine.apvts).apply ({"mix", "0.25", false}).wasOk());
    EXPECT_TRUE (ParameterSetter (engine.apvts).apply ({"mix", "1.5", false}).failed());
    EXPECT_NEAR (mix->getValue(), 0.25f, 1.0e-6f);
}

// Lookup is case-sensitive: "Mix" is unknown but suggests "mix", while "loudness" only has to be
// named as unknown.
TEST (ParameterSetter, NamesAnUnknownParameterAndSuggestsACloseOne)
{
    DovrelAudioProcessor engine;
    const ParameterSetter setter (engine.apvts);

    const auto miscased = setter.apply ({"Mix", "0.5", false});
    EXPECT_TRUE (miscased.getErrorMessage().contains ("unknown parameter \"Mix\"")) << miscased.getErrorMessage();
    EXPECT_TRUE (miscased.getErrorMessage().contains ("did you mean \"mix\"")) << miscased.getErrorMessage();

    const auto unknown = setter.apply ({"loudness", "1", false});
    EXPECT_TRUE (unknown.getErrorMessage().contains ("unknown parameter \"loudness\"")) << unknown.getErrorMessage();
}

// parse trims the spaces around both halves and splits at the first '=', so the value may itself
// contain '='. It fails when there is no '=' or the ID is empty, and its second argument becomes
// asDisplayText.
TEST (ParameterAssignment, SplitsAtTheFirstEqualsSign)
{
    ParameterAssignment assignment;
    ASSERT_TRUE (ParameterAssignment::parse (" in = +6 dB ", false, assignment).wasOk());
    EXPECT_EQ (assignment.parameterID, "in");
    EXPECT_EQ (assignment.value, "+6 dB");

    ASSERT_TRUE (ParameterAssignment::parse ("a=b=c", true, assignment).wasOk());
    EXPECT_EQ (assignment.value, "b=c");
    EXPECT_TRUE (assignment.asDisplayText);

    EXPECT_TRUE (ParameterAssignment::parse ("mix", false, assignment).failed());
    EXPECT_TRUE (ParameterAssignment::parse ("=0.5", false, assignment).failed());
}
} // namespace
