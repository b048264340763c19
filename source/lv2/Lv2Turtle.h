#pragma once

#include <string>

namespace Dovrel
{
/** The Turtle files of the LV2 bundle, written from the parameter table: the manifest,
    the plug-in's description (its ports, their ranges, units and groups) and the
    editor's description. */
class Lv2Turtle
{
public:
    struct Identity
    {
        std::string uri;    ///< the plug-in's URI, which sessions are keyed on
        std::string binary; ///< the shared library's file name in the bundle
        std::string name, company, website;
        int minorVersion = 0, microVersion = 0;
    };

    static constexpr const char* pluginFile = "dsp.ttl";
    static constexpr const char* editorFile = "ui.ttl";

    static std::string manifest (const Identity& identity);
    static std::string plugin (const Identity& identity);
    static std::string editor (const Identity& identity);

    /** The URI of the editor. */
    static std::string editorUri (const Identity& identity);
};
} // namespace Dovrel
