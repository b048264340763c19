#include "support/RenderBinary.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The engine and JUCE's audio-format code expect the framework to be initialised, as
// in the program itself. The end-to-end tests take the path of dovrel-render as their
// one argument after GoogleTest's own.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc > 1)
        RenderBinary::setPath (juce::File (juce::String::fromUTF8 (argv[1])));

    return RUN_ALL_TESTS();
}
