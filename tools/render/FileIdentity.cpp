/*
 * Decides whether two paths reach one file on disk. It first compares device and inode numbers
 * from stat. When either file cannot be stat'ed, as for an output not yet written, it compares
 * paths with every symlink resolved through realpath instead. resolve handles a missing file by
 * resolving only its folder and appending the file's name.
 */
#include "FileIdentity.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
juce::String realPath (const juce::File& file)
{
    // PATH_MAX is the buffer size realpath expects to fill.
    char buffer[PATH_MAX];

    if (::realpath (file.getFullPathName().toRawUTF8(), buffer) == nullptr)
        return {};

    return juce::String::fromUTF8 (buffer);
}
} // namespace

juce::File FileIdentity::resolve (const juce::File& file)
{
    if (file.exists())
    {
        const auto path = realPath (file);
        return path.isNotEmpty() ? juce::File (path) : file;
    }

    const auto folder = realPath (file.getParentDirectory());

    if (folder.isEmpty())
        return {};

    return juce::File (folder).getChildFile (file.getFileName());
}

bool FileIdentity::isSameFile (const juce::File& a, const juce::File& b)
{
    struct stat statA, statB;

    // Device and inode identify a file whatever path leads to it, hard links included.
    if (::stat (a.getFullPathName().toRawUTF8(), &statA) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &statB) == 0)
        return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;

    const auto resolvedA = resolve (a), resolvedB = resolve (b);
    // Both unresolvable paths give an empty File, so this check keeps two paths in missing folders
    // from counting as the same file.
    return resolvedA != juce::File() && resolvedA == resolvedB;
}
