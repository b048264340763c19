#include "RenderFixture.h"

namespace
{
class PresetAndParameters : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        writeInput ("in.wav", 2, 5000);
        folder.file ("Wide.ovpreset")
            .replaceWithText (
                R"(<?xml version="1.0" encoding="UTF-8"?>)"
                "\r\n<xmlToSave oversampleMode=\"2\" mix=\"0.5\" preset_name=\"Wide\" plugin_version=\"1.1.1\"/>\r\n");
    }
};

TEST_F (PresetAndParameters, APresetSetsTheEngine)
{
    const auto outcome = render ({"--preset", "Wide.ovpreset", "in.wav", "out.wav"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ (reportedLatency (outcome), engineLatency ("8x")) << outcome.out;
    EXPECT_TRUE (outcome.out.contains ("preset      Wide")) << outcome.out;
}

TEST_F (PresetAndParameters, CommandLineSettingsApplyAfterThePreset)
{
    const auto outcome = render ({"-p", "oversampleMode=2x", "--preset", "Wide.ovpreset", "in.wav", "out.wav"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ (reportedLatency (outcome), engineLatency ("2x")) << outcome.out;
}

TEST_F (PresetAndParameters, DisplayTextsReachTheEngine)
{
    const auto outcome = render ({"-p", "in=+6 dB", "-p", "oversampleMode=8x", "--param", "lowBandCutoff=120 Hz", "-t",
                                  "numBands=2", "-p", "mix=0.5", "in.wav", "out.wav"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;

    for (const auto* expected :
         {"in = +6.0 dB", "oversampleMode = 8x", "lowBandCutoff = 120 Hz", "numBands = 2", "mix = 50%"})
        EXPECT_TRUE (outcome.out.contains (expected)) << expected << " missing from\n" << outcome.out;

    EXPECT_EQ (reportedLatency (outcome), engineLatency ("8x"));
}

TEST_F (PresetAndParameters, OddPresetValuesAreWarnedAbout)
{
    folder.file ("Odd.ovpreset").replaceWithText (R"(<xmlToSave mix="lots"/>)");
    const auto outcome = render ({"--preset", "Odd.ovpreset", "in.wav", "out.wav"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
    ASSERT_EQ (outcome.errorLines().size(), 1) << outcome.err;
    EXPECT_TRUE (outcome.errorLines()[0].startsWith ("dovrel-render: warning: ")) << outcome.err;
    EXPECT_TRUE (outcome.errorLines()[0].contains ("mix")) << outcome.err;
}
} // namespace
