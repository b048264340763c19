/*
 * Checks how the OV parameter types turn a normalised value into the text a host shows, and read
 * typed text back into a normalised value; it also checks the logarithmic LogNormRange and the
 * meta-parameter flag. A few small option helpers feed the file-scope parameters, which sit on a
 * linear 0..1 or -1..1 range and act as shared fixtures. Table-driven tests run TextCase and
 * ReadCase arrays against those fixtures. The other tests build one-off parameters to pin down
 * single rules such as end words, decimal padding and kilohertz rounding.
 */
#include <gtest/gtest.h>

#include "include_OV_Components.h"

using namespace OV::ParamTypes;

namespace ParamTypesTest
{
GenericRange::Options levelOptions()
{
    GenericRange::Options o;
    o.decimalPlaces = 1;
    o.appendSuffix = true;
    o.suffix = " dB";
    return o;
}

GenericRange::Options signedLevelOptions()
{
    // Starts from the one-decimal " dB" options and adds a plus sign, so positive gains read
    // "+12.0 dB"; a value just below the centre still shows "-0.0 dB".
    auto o = levelOptions();
    o.showPlusSign = true;
    return o;
}

GenericRange::Options noiseOptions()
{
    GenericRange::Options o;
    o.appendSuffix = true;
    o.suffix = " dB";
    // The zero end shows as "-inf" instead of a number; with no decimal places set, noise text is
    // whole decibels.
    o.zeroText = "-inf";
    return o;
}

// An interval of 0.0000001 and a skew of 1 keep these ranges linear and all but continuous, so
// normalised values in the cases are barely snapped.
const juce::NormalisableRange<float> unitRange (0.0f, 1.0f, 0.0000001f, 1.0f);
const juce::NormalisableRange<float> signedRange (-1.0f, 1.0f, 0.0000001f, 1.0f);

// Maps normalised 0..1 onto -80..0 dB: 0.49 gives -80 + 0.49 × 80 = -40.8 dB, and typed "-40"
// gives (-40 + 80) / 80 = 0.5.
LinearRange threshold{juce::ParameterID ("t"), "T", unitRange, 0.49f, levelOptions(), -80.0f, 0.0f};
LinearRange noise{juce::ParameterID ("n"), "N", unitRange, 0.0f, noiseOptions(), -65.0f, 0.0f};
// Spans -24..24 dB, so normalised 0.5 is the centre at +0 dB and 0.75 is +12 dB.
LinearRange bandGain{juce::ParameterID ("g"), "G", signedRange, 0.0f, signedLevelOptions(), -24.0f, 24.0f};
// The cases fit 20 Hz..20 kHz on a log scale, where 0.5 gives sqrt(20 × 20000) ≈ 632 Hz.
FullFrequencyRange crossover{juce::ParameterID ("f"), "F", unitRange, 0.214977f};
Precentage percent{juce::ParameterID ("p"), "P", unitRange, 1.0f};
// Three choices spread over 0..1, so 0.0, 0.5 and 1.0 select "1x", "2x" and "8x".
OptionInt oversampling{juce::ParameterID ("o"), "O", {"1x", "2x", "8x"}, 0};

struct TextCase
{
    // Points at one of the file-scope fixtures; the case never owns it.
    const juce::RangedAudioParameter* parameter;
    float normalised;
    const char* text;
};

struct ReadCase
{
    const juce::RangedAudioParameter* parameter;
    const char* text;
    float normalised;
};

TEST (ParameterText, ShowsEveryTypeAsTheHostSeesIt)
{
    const TextCase cases[] = {
        {&threshold, 0.49f, "-40.8 dB"},   {&threshold, 0.0f, "-80.0 dB"},   {&threshold, 1.0f, "0.0 dB"},
        {&threshold, 0.5775f, "-33.8 dB"}, {&noise, 0.0f, "-inf"},           {&noise, 1.0f, "0 dB"},
        {&noise, 0.5f, "-33 dB"}, // -32.5 rounds away from zero
        {&bandGain, 0.5f, "+0.0 dB"},      {&bandGain, 0.75f, "+12.0 dB"},   {&bandGain, 0.0f, "-24.0 dB"},
        {&bandGain, 0.499999f, "-0.0 dB"}, {&crossover, 0.214977f, "88 Hz"}, {&crossover, 0.69897f, "2.5 kHz"},
        {&crossover, 1.0f, "20 kHz"},      {&crossover, 0.0f, "20 Hz"},      {&crossover, 0.5f, "632 Hz"},
        {&percent, 0.999f, "100%"},        {&percent, 0.0f, "0%"},           {&percent, 0.56f, "56%"},
        {&oversampling, 0.0f, "1x"},       {&oversampling, 0.5f, "2x"},      {&oversampling, 1.0f, "8x"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.parameter->getText (c.normalised, 0), juce::String (c.text))
            << c.parameter->getParameterID() << " at " << c.normalised;
}

TEST (ParameterText, ReadsTypedTextBack)
{
    // Expected crossover positions come from the same fullFrequencyRange the parameter reads with,
    // so only the parsing of "k", "kHz" and letter case is under test.
    const auto position = [] (float hz) { return fullFrequencyRange.convertTo0to1 (hz); };

    // Numbers past an end clamp to it ("99" on the ±24 dB gain gives 1, "5" Hz gives 0), and text
    // naming no choice gives the first ("4x" and "" give "1x").
    const ReadCase cases[] = {
        {&threshold, "-100", 0.0f},
        {&threshold, "abc", 1.0f}, // unreadable reads as 0 dB, the top of the range
        {&threshold, "-40.8 dB", 0.49f},
        {&threshold, "-40", 0.5f},
        {&threshold, "", 1.0f},
        {&noise, "-inf", 0.0f},
        {&noise, "  -INF ", 0.0f},
        {&noise, "-Inf", 0.0f},
        {&noise, "0", 1.0f},
        {&bandGain, "+12 dB", 0.75f},
        {&bandGain, "99", 1.0f},
        {&crossover, "1.5k", position (1500.0f)},
        {&crossover, "1.5 kHz", position (1500.0f)},
        {&crossover, "1500", position (1500.0f)},
        {&crossover, "1500 HZ", position (1500.0f)},
        {&crossover, "20000hz", 1.0f},
        {&crossover, "5", 0.0f},
        {&crossover, "nonsense", 0.0f},
        {&crossover, "50k", 1.0f},
        {&percent, "150 %", 1.0f},
        {&percent, "56%", 0.56f},
        {&percent, "-3", 0.0f},
        {&percent, "x", 0.0f},
        {&oversampling, "8 X", 1.0f},
        {&oversampling, "2x", 0.5f},
        {&oversampling, "4x", 0.0f},
        {&oversampling, "", 0.0f},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.parameter->getValueForText (c.text), c.normalised, 1.0e-6f)
            << c.parameter->getParameterID() << " reading \"" << c.text << "\"";
}

TEST (ParameterText, EndWordsWithCapitalsAreShownButNeverMatchTypedText)
{
    auto options = noiseOptions();
    options.zeroText = "Off";
    const LinearRange parameter{juce::ParameterID ("x"), "X", unitRange, 0.0f, options, -65.0f, 0.0f};

    EXPECT_EQ (parameter.getText (0.0f, 0), "Off");
    // Typed text is lower-cased before the comparison, so it reads as a number (0 dB).
    EXPECT_FLOAT_EQ (parameter.getValueForText ("Off"), 1.0f);
}

TEST (ParameterText, GenericRangeUsesItsOwnRangeBothWays)
{
    auto options = levelOptions();
    options.oneText = "max";
    // This parameter's own -10..30 dB range is used both ways: 0.25 gives -10 + 0.25 × 40 = 0 dB,
    // "10 dB" reads back as 20 / 40 = 0.5, and "-50" clamps to 0.
    const GenericRange parameter{juce::ParameterID ("x"), "X", {-10.0f, 30.0f}, 0.0f, options};

    EXPECT_EQ (parameter.getText (0.25f, 0), "0.0 dB");
    EXPECT_EQ (parameter.getText (1.0f, 0), "max");
    EXPECT_FLOAT_EQ (parameter.getValueForText ("10 dB"), 0.5f);
    // "MAX" still matches because the end word here is already lower case.
    EXPECT_FLOAT_EQ (parameter.getValueForText ("MAX"), 1.0f);
    EXPECT_FLOAT_EQ (parameter.getValueForText ("-50"), 0.0f);
}

TEST (ParameterText, TwoDecimalsKeepShortNumbersUnpadded)
{
    auto options = levelOptions();
    options.decimalPlaces = 2;
    const GenericRange parameter{juce::ParameterID ("x"), "X", {0.0f, 10.0f}, 0.0f, options};

    // With two decimal places 3.5 stays "3.5" while a whole 4 is padded to "4.00", and 1.006
    // rounds to "1.01"; the second argument is the matching normalised value.
    EXPECT_EQ (parameter.formatValueToString (3.5f, 0.35f), "3.5 dB");
    EXPECT_EQ (parameter.formatValueToString (4.0f, 0.4f), "4.00 dB");
    EXPECT_EQ (parameter.formatValueToString (1.006f, 0.1f), "1.01 dB");
}

TEST (ParameterText, FrequencyTextRoundsToOneDecimalOfKilohertz)
{
    // 999.6 Hz rounds to 1000 and so switches to kilohertz as "1 kHz"; 1160 Hz is 1.16 kHz, shown
    // to one decimal as "1.2 kHz".
    const std::pair<float, const char*> cases[] = {
        {999.4f, "999 Hz"}, {999.6f, "1 kHz"}, {1000.0f, "1 kHz"}, {1160.0f, "1.2 kHz"}, {12345.0f, "12.3 kHz"},
    };

    for (const auto& [hz, text] : cases)
        EXPECT_EQ (FullFrequencyRange::frequencyToText (hz), juce::String (text)) << hz;
}

TEST (LogNormRange, MapsLogarithmicallyAndClamps)
{
    const auto range = OV::LogNormRange (20.0f, 20000.0f);

    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), 20.0f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 632.456f, 0.01f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.0f), 20000.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (-1.0f), 20.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (2.0f), 20000.0f);
    // These are the positions the crossover fixture uses: log base 1000 of 88.3 / 20 ≈ 0.214977,
    // and of 2500 / 20 = 125 ≈ 0.69897.
    EXPECT_NEAR (range.convertTo0to1 (88.3f), 0.214977f, 1.0e-5f);
    EXPECT_NEAR (range.convertTo0to1 (2500.0f), 0.69897f, 1.0e-5f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (5.0f), 0.0f);
    // Inside the range, snapping leaves the value alone; outside, it clamps to the end.
    EXPECT_FLOAT_EQ (range.snapToLegalValue (123.456f), 123.456f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (1.0e6f), 20000.0f);
}

TEST (MetaParameter, EveryTypeIsAMetaParameter)
{
    const OV::MetaParameter<juce::AudioParameterBool> toggle{juce::ParameterID ("b"), "B", false};
    // Wraps JUCE's int parameter (range 1..3, default 3) as well as its bool, so the flag is
    // checked on plain JUCE types too.
    const OV::MetaParameter<juce::AudioParameterInt> count{juce::ParameterID ("i"), "I", 1, 3, 3};

    for (const juce::AudioProcessorParameter* p : std::initializer_list<const juce::AudioProcessorParameter*>{
             &threshold, &noise, &crossover, &percent, &oversampling, &toggle, &count})
        EXPECT_TRUE (p->isMetaParameter());
}

// Text that reads as "not a number" must not become a parameter value: a host stores
// whatever getValueForText returns.
TEST (ParameterText, TextThatReadsAsNotANumberGivesAValueInRange)
{
    // "-nan8 dB" checks that a sign, trailing digits and a unit after "nan" still cannot carry a
    // NaN through.
    for (const char* text : {"nan", "-nan8 dB", "NaN %", "nan Hz"})
    {
        for (const float value : {percent.getValueForText (text), crossover.getValueForText (text)})
        {
            EXPECT_TRUE (std::isfinite (value)) << text;
            EXPECT_GE (value, 0.0f) << text;
            EXPECT_LE (value, 1.0f) << text;
        }
    }
}
} // namespace ParamTypesTest
