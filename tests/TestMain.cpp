#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/ScopedTestRunHome.h"

// JUCE objects expect the framework to be initialised and a message manager to
// exist on the main thread, as in a host.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ScopedTestRunHome home ("dovrel-tests-home");
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
