#include "InstalledPluginScan.h"
#include "InstanceSmokeCheck.h"
#include "SmokeReport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <iostream>

// Checks an installed plug-in as a DAW meets it: scans the plug-in folders, finds it by
// name, and puts several instances of its VST3 and of its LV2 through audio, their
// editors and their saved state. Exits with 0 only when every check passed.

namespace
{
const char* const usage = R"(Usage: dovrel_smoke_host [options]
  --vst3=<folders>    VST3 folders to scan, separated by ';' (default: ~/.vst3)
  --lv2=<folders>     LV2 folders to scan, separated by ';' (default: ~/.lv2)
  --name=<name>       the plug-in to look for (default: Dovrel VX)
  --instances=<n>     instances alive at once, per format (default: 10)
)";

// Made absolute at once: "~" must mean the user's home, not the private one below.
juce::FileSearchPath folders (const juce::ArgumentList& args, const juce::String& option, const juce::String& fallback)
{
    juce::FileSearchPath path;
    for (const auto& folder : juce::StringArray::fromTokens (
             args.getValueForOption (option).isEmpty() ? fallback : args.getValueForOption (option), ";", {}))
        if (folder.isNotEmpty())
            path.add (juce::File (folder));
    return path;
}

void checkFormat (juce::AudioPluginFormat& format, const juce::FileSearchPath& path, const juce::String& name,
                  int instances, SmokeReport& report)
{
    const auto formatName = format.getName();
    report.section (formatName + " in " + path.toString());

    const InstalledPluginScan scan (format, path);
    // Another plug-in that fails to load is the user's business; ours not being found is ours.
    for (const auto& failed : scan.failedFiles())
        report.note ("could not load " + failed);

    const auto found = scan.find (name);
    if (!report.check (found.has_value(), formatName + ": scan found \"" + name + "\" among " +
                                              juce::String (scan.found().size()) + " plug-ins"))
        return;

    juce::StringArray about{found->name, found->version, "by " + found->manufacturerName + ",", found->category};
    about.removeEmptyStrings();
    report.note (about.joinIntoString (" ") + ": " + found->fileOrIdentifier);
    InstanceSmokeCheck (format, *found, report).run (instances);
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ArgumentList args (argc, argv);
    if (args.containsOption ("--help|-h"))
    {
        std::cout << usage;
        return 0;
    }

    const auto vst3Folders = folders (args, "--vst3", "~/.vst3");
    const auto lv2Folders = folders (args, "--lv2", "~/.lv2");
    const auto name = args.containsOption ("--name") ? args.getValueForOption ("--name") : juce::String ("Dovrel VX");
    const auto instances =
        args.containsOption ("--instances") ? args.getValueForOption ("--instances").getIntValue() : 10;
    if (instances < 1)
    {
        std::cerr << usage;
        return 2;
    }

    // The plug-in's editor keeps its preferences under $HOME: the run gets a home of its
    // own, so that checking the user's installed plug-in leaves the user's settings alone.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("dovrel-smoke-home", {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    SmokeReport report;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        juce::VST3PluginFormat vst3;
        juce::LV2PluginFormat lv2;

        checkFormat (vst3, vst3Folders, name, instances, report);
        checkFormat (lv2, lv2Folders, name, instances, report);
        report.printSummary();
    }

    home.deleteRecursively();
    return report.failures() == 0 ? 0 : 1;
}
