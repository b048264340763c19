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

namespace
{
struct RateCase
{
    double sampleRate;
    const char* oversampleMode;
    bool linearPhase;
};

std::ostream& operator<< (std::ostream& os, const RateCase& c)
{
    return os << c.sampleRate << " Hz, " << c.oversampleMode << (c.linearPhase ? ", linear phase" : ", IIR");
}

std::vector<RateCase> everyRateAndMode()
{
    std::vector<RateCase> cases;
    for (const double rate :
         {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
        for (const auto* mode : {"1x", "2x", "8x"})
            for (const bool linearPhase : {false, true})
                cases.push_back ({rate, mode, linearPhase});
    return cases;
}

// What a user renders to line up with the source: an impulse comes out where it went in,
// at every host rate, oversampling factor and crossover kind.
class LatencyCompensationAtEveryRate : public RenderFixture, public ::testing::WithParamInterface<RateCase>
{
};

TEST_P (LatencyCompensationAtEveryRate, PutsAnImpulseBackAtItsPosition)
{
    const auto& c = GetParam();
    constexpr int impulseAt = 1000;
    const auto numSamples = (int) c.sampleRate / 2;
    juce::AudioBuffer<float> impulse (1, numSamples);
    impulse.clear();
    impulse.setSample (0, impulseAt, 0.5f);
    ASSERT_TRUE (AudioFiles::write (folder.file ("impulse.wav"), impulse, c.sampleRate, 32));

    // Depth 0: the dynamics stand still and only the delay is left to see. Minimum-phase
    // crossovers smear the peak without delaying it: one band shows the oversampler's.
    const auto outcome = render ({"--bits", "32", "--compensate-latency", "-p", "depth=0", "-p",
                                  juce::String ("oversampleMode=") + c.oversampleMode, "-p",
                                  juce::String ("linearPhase=") + (c.linearPhase ? "1" : "0"), "-p",
                                  juce::String ("numBands=") + (c.linearPhase ? "3" : "1"), "impulse.wav", "out.wav"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;

    const auto output = AudioFiles::read (folder.file ("out.wav")).samples;
    ASSERT_EQ (output.getNumSamples(), numSamples);
    int peakAt = 0;
    for (int n = 0; n < numSamples; ++n)
        if (std::abs (output.getSample (0, n)) > std::abs (output.getSample (0, peakAt)))
            peakAt = n;
    EXPECT_EQ (peakAt, impulseAt);
    EXPECT_GT (std::abs (output.getSample (0, peakAt)), 0.1f);
}

INSTANTIATE_TEST_SUITE_P (Rates, LatencyCompensationAtEveryRate, ::testing::ValuesIn (everyRateAndMode()));
} // namespace
