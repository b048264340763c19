#include "InterruptCleanup.h"
#include "RenderTool.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    // The engine's parameters and JUCE's framework code expect JUCE to be initialised;
    // nothing here opens a window, so no display is needed.
    juce::ScopedJuceInitialiser_GUI juce;
    InterruptCleanup::install();

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    RenderTool tool (std::cout, std::cerr);
    return tool.run (arguments, juce::File::getCurrentWorkingDirectory());
}
