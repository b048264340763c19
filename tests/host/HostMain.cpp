#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "../support/ScopedTestRunHome.h"

// The hosted plug-in's editor keeps its preferences under $HOME.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ScopedTestRunHome home ("dovrel-host-tests-home");
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
