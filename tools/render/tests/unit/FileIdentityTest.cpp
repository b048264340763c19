/*
 * Checks that the file identity helpers treat a file as one file whatever path reaches it. They
 * must tell distinct files apart even when the contents are equal. They must also resolve a
 * not-yet-existing file through its folder's real path.
 */
#include "FileIdentity.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
TEST (FileIdentity, SeesOneFileThroughEveryPathToIt)
{
    TemporaryFolder folder;
    const auto file = folder.file ("a.wav");
    file.replaceWithText ("x");
    folder.file ("sub").createDirectory();
    ASSERT_TRUE (file.createSymbolicLink (folder.file ("link.wav"), true));
    // A POSIX hard link, which gives the same file a second name rather than creating a link file.
    ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(), folder.file ("hard.wav").getFullPathName().toRawUTF8()), 0);

    // The path passes through sub and back out, so its text differs from the file's own path.
    const juce::File dotted (folder.get().getFullPathName() + "/sub/../a.wav");

    EXPECT_TRUE (FileIdentity::isSameFile (file, dotted));
    EXPECT_TRUE (FileIdentity::isSameFile (file, folder.file ("link.wav")));
    EXPECT_TRUE (FileIdentity::isSameFile (folder.file ("link.wav"), file));
    EXPECT_TRUE (FileIdentity::isSameFile (file, folder.file ("hard.wav")));
}

TEST (FileIdentity, TellsDifferentFilesApart)
{
    TemporaryFolder folder;
    folder.file ("a.wav").replaceWithText ("x");
    folder.file ("b.wav").replaceWithText ("x");

    EXPECT_FALSE (FileIdentity::isSameFile (folder.file ("a.wav"), folder.file ("b.wav")));
    // A file that does not exist matches no other file.
    EXPECT_FALSE (FileIdentity::isSameFile (folder.file ("a.wav"), folder.file ("new.wav")));
}

TEST (FileIdentity, ResolvesAFileThatDoesNotExistYetThroughItsFolder)
{
    TemporaryFolder folder;
    folder.file ("real").createDirectory();
    ASSERT_TRUE (folder.file ("real").createSymbolicLink (folder.file ("alias"), true));

    const auto resolved = FileIdentity::resolve (folder.file ("alias").getChildFile ("out.wav"));
    EXPECT_EQ (resolved, FileIdentity::resolve (folder.file ("real")).getChildFile ("out.wav"));
    // When the folder itself is missing, resolve gives an empty File.
    EXPECT_EQ (FileIdentity::resolve (folder.file ("missing/out.wav")), juce::File());
}
} // namespace
