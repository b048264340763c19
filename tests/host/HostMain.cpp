#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// The hosted plug-in's editor keeps its preferences under $HOME: the run gets a home
// folder of its own, so that nothing reaches the user's.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("dovrel-host-tests-home", {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
