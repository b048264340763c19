/*
 * Replays every committed fuzz corpus under GoogleTest, one parameterised test per Target. Each
 * test reads all files directly inside the target's corpus folder and passes their bytes to the
 * target's entry function. A broken property aborts the whole process; a nonzero return fails only
 * that file.
 */
#include "FuzzTarget.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <ostream>
#include <string>

namespace FuzzCorpusReplayTest
{
struct Target
{
    const char* corpus;
    int (*run) (const uint8_t*, size_t);
};

// Each corpus name is a subfolder of DOVREL_FUZZ_CORPUS_DIR and also the test's name.
const Target targets[] = {
    {"state", fuzzStateInformation},   {"parameter_text", fuzzParameterText}, {"preset", fuzzPresetFile},
    {"crossover", fuzzCrossoverEntry}, {"colour", fuzzColourEntry},           {"render_arguments", fuzzRenderArguments},
};

// GoogleTest prints a parameter through this, showing the corpus name instead of raw bytes.
void PrintTo (const Target& target, std::ostream* out)
{
    *out << target.corpus;
}

class FuzzCorpusReplay : public ::testing::TestWithParam<Target>
{
};

// Every committed input, seeds and inputs that once broke a property alike, runs
// through its target in every build; a broken property aborts the run.
TEST_P (FuzzCorpusReplay, EveryCommittedInputKeepsItsProperties)
{
    const auto folder = juce::File (DOVREL_FUZZ_CORPUS_DIR).getChildFile (GetParam().corpus);
    const auto files = folder.findChildFiles (juce::File::findFiles, false);
    // An empty or missing folder fails the test instead of passing with nothing run.
    ASSERT_FALSE (files.isEmpty()) << folder.getFullPathName();

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        // EXPECT rather than ASSERT lets the remaining files run after a nonzero return.
        EXPECT_EQ (GetParam().run (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Targets, FuzzCorpusReplay, ::testing::ValuesIn (targets),
                          [] (const auto& info) { return std::string (info.param.corpus); });
} // namespace FuzzCorpusReplayTest
