/*
 * End-to-end tests of presets and parameter settings through the render program. SetUp writes a
 * stereo input and a Wide preset with an XML declaration and CRLF line endings. Most tests show
 * that a setting reached the engine by comparing the reported latency with engineLatency for an
 * oversampling mode, because the oversampling mode changes the latency. Later tests write the same
 * preset in several encodings, using presetText and utf16Bytes, and check that each one is read or
 * refused by name without a crash.
 */
#include "RenderFixture.h"
#include "Utf16Text.h"

namespace PresetAndParametersTest
{
class PresetAndParameters : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        writeInput ("in.wav", 2, 5000);
        // The preset stores oversampleMode as "2", which the tests below expect to give the
        // latency of "8x", whereas the command line uses display texts such as "2x".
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
    // The -p comes before --preset on the command line yet still wins, so command-line settings
    // apply after the preset whatever their order.
    const auto outcome = render ({"-p", "oversampleMode=2x", "--preset", "Wide.ovpreset", "in.wav", "out.wav"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ (reportedLatency (outcome), engineLatency ("2x")) << outcome.out;
}

TEST_F (PresetAndParameters, DisplayTextsReachTheEngine)
{
    // Mixes the -p, --param and -t forms, and values written as display texts with units.
    const auto outcome = render ({"-p", "in=+6 dB", "-p", "oversampleMode=8x", "--param", "lowBandCutoff=120 Hz", "-t",
                                  "numBands=2", "-p", "mix=0.5", "in.wav", "out.wav"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;

    // The summary echoes each value in the engine's own display form, e.g. mix=0.5 comes back as
    // "mix = 50%" and in=+6 dB as "in = +6.0 dB".
    for (const auto* expected :
         {"in = +6.0 dB", "oversampleMode = 8x", "lowBandCutoff = 120 Hz", "numBands = 2", "mix = 50%"})
        EXPECT_TRUE (outcome.out.contains (expected)) << expected << " missing from\n" << outcome.out;

    EXPECT_EQ (reportedLatency (outcome), engineLatency ("8x"));
}

TEST_F (PresetAndParameters, OddPresetValuesAreWarnedAbout)
{
    // An unreadable value in a preset draws a warning rather than an error: the exit code is 0 and
    // there is one warning line.
    folder.file ("Odd.ovpreset").replaceWithText (R"(<xmlToSave mix="lots"/>)");
    const auto outcome = render ({"--preset", "Odd.ovpreset", "in.wav", "out.wav"});
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
    ASSERT_EQ (outcome.errorLines().size(), 1) << outcome.err;
    EXPECT_TRUE (outcome.errorLines()[0].startsWith ("dovrel-render: warning: ")) << outcome.err;
    EXPECT_TRUE (outcome.errorLines()[0].contains ("mix")) << outcome.err;
}
// Preset files as other programs and systems write them, named beyond ASCII: read as the
// preset bar reads them, or refused with the reason and the file's name, never a crash.
juce::String presetText (const juce::String& name)
{
    // Uses the same attributes and CRLF endings as Wide.ovpreset. The name is inserted as given,
    // so the names used here contain no quote or ampersand.
    return "<?xml version=\"1.0\"?>\r\n<xmlToSave oversampleMode=\"2\" mix=\"0.5\" preset_name=\"" + name +
           "\" plugin_version=\"1.1.1\"/>\r\n";
}

TEST_F (PresetAndParameters, PresetsInEveryEncodingAndNamesBeyondAsciiAreRead)
{
    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x98\x95 \xe6\x97\xa5\xe6\x9c\xac");
    const struct
    {
        const char* what;
        juce::String fileName;
        std::string bytes;
    } presets[] = {
        {"UTF-8 with a byte-order mark", "Mark", "\xef\xbb\xbf" + presetText ("Mark").toStdString()},
        {"UTF-16, little-endian", "Little", utf16Bytes (presetText ("Little"), false, true)},
        {"UTF-16, big-endian", "Big", utf16Bytes (presetText ("Big"), true, true)},
        {"a name beyond ASCII", cafe, presetText (cafe).toStdString()},
        {"a name beyond ASCII in UTF-16", cafe + " 16", utf16Bytes (presetText (cafe + " 16"), true, true)},
    };

    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.what);
        // The file takes the preset's name, so the summary line can be checked against it. Since
        // the file name and preset_name are equal, either source would pass.
        const auto file = folder.file (preset.fileName + ".ovpreset");
        // Written as raw bytes, so the byte-order mark and the UTF-16 encoding reach the file
        // unchanged.
        ASSERT_TRUE (file.replaceWithData (preset.bytes.data(), preset.bytes.size()));
        const auto outcome = render ({"--preset", file.getFileName(), "in.wav", "out.wav"});
        ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ (reportedLatency (outcome), engineLatency ("8x")) << outcome.out;
        EXPECT_TRUE (outcome.out.contains ("preset      " + preset.fileName)) << outcome.out;
    }
}

TEST_F (PresetAndParameters, APresetInUtf16WithoutItsMarkIsRefusedByName)
{
    const auto name = juce::String::fromUTF8 ("Unmarked \xc3\xa9");
    // UTF-16 without a byte-order mark, which the tool refuses as invalid XML.
    const auto bytes = utf16Bytes (presetText (name), false, false);
    const auto file = folder.file (name + ".ovpreset");
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

    const auto outcome = render ({"--preset", file.getFileName(), "in.wav", "out.wav"});
    EXPECT_NE (outcome.exitCode, 0);
    // An exit code of 128 or more would mean a signal ended the program instead of an error
    // report.
    EXPECT_LT (outcome.exitCode, 128) << "ended by a signal";
    EXPECT_TRUE (outcome.err.contains ("is not valid XML")) << outcome.err;
    EXPECT_TRUE (outcome.err.contains (name)) << outcome.err;
    // A refused preset must stop the run before any output file exists.
    EXPECT_FALSE (folder.file ("out.wav").exists());
}
} // namespace PresetAndParametersTest
