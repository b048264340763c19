// dovrel-lv2-turtle: writes the LV2 bundle's Turtle files (manifest.ttl, dsp.ttl,
// ui.ttl) from the parameter table, at build time.

#include "lv2/Lv2Turtle.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace
{
// Opens with truncation, and closes before checking the stream, so that an error while flushing
// the buffered text also counts as a failure.
bool writeFile (const std::string& path, const std::string& text)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        std::cerr << "dovrel-lv2-turtle: cannot write " << path << "\n";
    return static_cast<bool> (out);
}
} // namespace

int main (int argc, char** argv)
{
    // Exactly eight arguments are needed; anything else gets the usage text and exit status 2.
    if (argc != 9)
    {
        std::cerr << "usage: dovrel-lv2-turtle <bundle folder> <URI> <binary file name> <name> <company> "
                     "<website> <minor version> <micro version>\n";
        return 2;
    }

    Dovrel::Lv2Turtle::Identity identity;
    const std::string folder = argv[1];
    identity.uri = argv[2];
    identity.binary = argv[3];
    identity.name = argv[4];
    identity.company = argv[5];
    identity.website = argv[6];
    // atoi gives 0 for text that is not a number, without reporting an error.
    identity.minorVersion = std::atoi (argv[7]);
    identity.microVersion = std::atoi (argv[8]);

    using Dovrel::Lv2Turtle;
    // The && chain stops at the first failed write, so the later files are not written and the
    // exit status is 1.
    const auto written = writeFile (folder + "/manifest.ttl", Lv2Turtle::manifest (identity)) &&
                         writeFile (folder + "/" + Lv2Turtle::pluginFile, Lv2Turtle::plugin (identity)) &&
                         writeFile (folder + "/" + Lv2Turtle::editorFile, Lv2Turtle::editor (identity));
    return written ? 0 : 1;
}
