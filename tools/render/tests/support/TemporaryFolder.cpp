#include "TemporaryFolder.h"

#include <cstdlib>

namespace
{
// mkdtemp picks and creates the name in one step, so test processes that ctest runs
// in parallel never share a folder.
juce::File makeUniqueFolder()
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("dovrel-render-test-XXXXXX")
                       .getFullPathName()
                       .toStdString();

    if (::mkdtemp (pattern.data()) == nullptr)
        return {};

    return juce::File (juce::String (pattern));
}
} // namespace

TemporaryFolder::TemporaryFolder() : folder (makeUniqueFolder()) {}

TemporaryFolder::~TemporaryFolder()
{
    if (folder != juce::File())
        folder.deleteRecursively();
}

juce::StringArray TemporaryFolder::listFiles() const
{
    juce::StringArray names;
    // Hidden files too: a leftover temporary output is hidden.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    return names;
}
