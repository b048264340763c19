#include "RenderFixture.h"

namespace
{
struct LatencyCase
{
    const char* oversampleMode;
    const char* blockSize;
};

std::ostream& operator<< (std::ostream& os, const LatencyCase& c)
{
    return os << "oversampleMode " << c.oversampleMode << ", block " << c.blockSize;
}

// bypassAll makes the engine output its dry input, delayed, whatever processing
// it does otherwise: the output must be an exact copy of the input at some shift.
class LatencyCompensation : public RenderFixture, public ::testing::WithParamInterface<LatencyCase>
{
protected:
    RenderBinary::Outcome renderWith (const juce::String& output, bool compensate)
    {
        juce::StringArray arguments{
            "--bits", "32",          "-b", GetParam().blockSize,
            "-p",     "bypassAll=1", "-p", juce::String ("oversampleMode=") + GetParam().oversampleMode};
        if (compensate)
            arguments.add ("--compensate-latency");
        arguments.addArray ({"in.wav", output});
        return render (arguments);
    }

    static constexpr int numSamples = 20000;
};

TEST_P (LatencyCompensation, RemovesExactlyTheLatencyTheEngineReports)
{
    writeInput ("in.wav", 2, numSamples);
    const auto input = AudioFiles::read (folder.file ("in.wav"));
    const auto plain = renderWith ("plain.wav", false);
    const auto compensated = renderWith ("compensated.wav", true);
    ASSERT_EQ (plain.exitCode, 0) << plain.err;
    ASSERT_EQ (compensated.exitCode, 0) << compensated.err;

    const auto latency =
        engineLatency (GetParam().oversampleMode, 44100.0, juce::String (GetParam().blockSize).getIntValue());
    EXPECT_EQ (reportedLatency (plain), latency) << plain.out;
    EXPECT_EQ (reportedLatency (compensated), latency) << compensated.out;
    if (juce::String (GetParam().oversampleMode) != "1x")
        EXPECT_GT (latency, 0) << "oversampling should add latency";

    const auto delayed = AudioFiles::read (folder.file ("plain.wav")).samples;
    const auto aligned = AudioFiles::read (folder.file ("compensated.wav")).samples;
    ASSERT_EQ (delayed.getNumSamples(), numSamples);
    ASSERT_EQ (aligned.getNumSamples(), numSamples);

    // The compensated render is the plain one moved earlier by exactly the latency.
    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n + latency < numSamples; ++n)
            ASSERT_EQ (aligned.getSample (channel, n), delayed.getSample (channel, n + latency))
                << "channel " << channel << ", sample " << n;

    // Both are the input at some shift, and compensation takes the latency off that shift.
    const auto delayedLag = exactLag (input.samples, delayed, latency + 64);
    const auto alignedLag = exactLag (input.samples, aligned, latency + 64);
    ASSERT_TRUE (delayedLag.has_value()) << "the bypassed output is not a shifted copy of the input";
    ASSERT_TRUE (alignedLag.has_value());
    EXPECT_EQ (*delayedLag - *alignedLag, latency);
}

INSTANTIATE_TEST_SUITE_P (Modes, LatencyCompensation,
                          ::testing::Values (LatencyCase{"1x", "512"}, LatencyCase{"2x", "512"}, LatencyCase{"2x", "7"},
                                             LatencyCase{"8x", "512"}, LatencyCase{"8x", "4096"}));
} // namespace
