/*
 * Launches the program under test with POSIX spawn, optionally behind a launcher command, and
 * waits for it. It collects the exit code and both output streams through files in a temporary
 * folder. The program's path is set once with setPath and kept in a function-local static that run
 * reads on each call.
 */
#include "RenderBinary.h"

#include "TemporaryFolder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
juce::File& programPath()
{
    // A function-local static is built on first use, which avoids depending on the order of static
    // initialisation across files.
    static juce::File path;
    return path;
}
} // namespace

juce::StringArray RenderBinary::Outcome::errorLines() const
{
    auto lines = juce::StringArray::fromLines (err);
    lines.removeEmptyStrings();
    return lines;
}

void RenderBinary::setPath (const juce::File& program)
{
    programPath() = program;
}

const juce::File& RenderBinary::getPath()
{
    return programPath();
}

RenderBinary::Outcome RenderBinary::run (const juce::StringArray& arguments, const juce::File& workingDirectory,
                                         const juce::StringArray& launcher)
{
    Outcome outcome;
    const TemporaryFolder captures;
    const auto outFile = captures.file ("stdout");
    const auto errFile = captures.file ("stderr");

    std::vector<std::string> storage;
    for (const auto& part : launcher)
        storage.push_back (part.toStdString());
    storage.push_back (getPath().getFullPathName().toStdString());
    for (const auto& argument : arguments)
        storage.push_back (argument.toStdString());

    // argv points into the strings held by storage, so storage must not change size after this.
    std::vector<char*> argv;
    for (auto& each : storage)
        argv.push_back (each.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, outFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                      0644);
    posix_spawn_file_actions_addopen (&actions, 2, errFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                      0644);
    // Runs the child in the working directory without changing this process's own directory.
    posix_spawn_file_actions_addchdir_np (&actions, workingDirectory.getFullPathName().toRawUTF8());

    pid_t pid = 0;
    // posix_spawnp searches PATH only for a name without a slash; without a launcher, argv[0] is
    // the program's full path.
    if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    {
        int status = 0;
        if (waitpid (pid, &status, 0) == pid)
            outcome.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    }

    posix_spawn_file_actions_destroy (&actions);
    // The captures are read before returning, because captures deletes its folder when destroyed.
    outcome.out = outFile.loadFileAsString();
    outcome.err = errFile.loadFileAsString();
    return outcome;
}
