/*
 * Writes the bundle's three Turtle files as strings: the manifest, which points the host at the
 * binary and at the other two files; the plug-in's description; and the editor's. Port indices,
 * symbols, ranges, units and scale points come from Lv2PortLayout and the parameter table, so the
 * files describe the same ports and values the running plug-in uses. parameterPort writes each
 * parameter port into its own stream, ending every statement with a semicolon, and plugin() then
 * rewrites the last one to close the blank node.
 */
#include "lv2/Lv2Turtle.h"

#include "lv2/Lv2PortLayout.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace Dovrel
{
namespace
{
    const char* const prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                                 "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                                 "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                 "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                 "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                                 "@prefix param: <http://lv2plug.in/ns/ext/parameters#> .\n"
                                 "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
                                 "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                                 "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                 "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                 "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                 "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                 "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

    // Nine significant digits bring a float back exactly, so a host's default is the
    // very value the plug-in compares with.
    std::string number (float value)
    {
        char text[32];
        std::snprintf (text, sizeof text, "%.9g", (double) value);
        std::string s (text);
        // A value printed with no point or exponent, such as 20000, would be an integer in Turtle;
        // adding ".0" makes it 20000.0, while 1e-05 already reads as a double.
        if (s.find_first_of (".eE") == std::string::npos)
            s += ".0";
        return s;
    }

    std::string quoted (const std::string& text)
    {
        // Escapes only the quote and the backslash for a Turtle string: a"b becomes "a\"b".
        std::string out = "\"";
        for (const auto c : text)
        {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    }

    // The file name as a relative URI: blanks and other reserved characters escaped.
    std::string relativeUri (const std::string& file)
    {
        std::string out;
        for (const auto c : file)
        {
            // Cast to unsigned char so that isalnum gets a valid argument and a byte above 127
            // prints as two hex digits; "My Plug.so" becomes <My%20Plug.so>.
            const auto u = (unsigned char) c;
            if (std::isalnum (u) || c == '.' || c == '-' || c == '_' || c == '~')
                out += c;
            else
            {
                // Room for the percent sign, two hex digits and the terminating zero.
                char escaped[4];
                std::snprintf (escaped, sizeof escaped, "%%%02X", u);
                out += escaped;
            }
        }
        return "<" + out + ">";
    }

    struct Group
    {
        const char* symbol;
        const char* name;
    };

    // The three bands and the two distortion stages, each a port group.
    constexpr Group groups[] = {{"low", "Low Band"},
                                {"mid", "Mid Band"},
                                {"high", "High Band"},
                                {"pre", "Pre Distortion"},
                                {"post", "Post Distortion"}};

    const Group* groupOf (ParameterIndex index)
    {
        // Each band field is an array indexed by band, so a match at b = 1 puts the port in the
        // mid band's group.
        const auto& bands = bandParameters;
        for (std::size_t b = 0; b < 3; ++b)
            for (const auto& each :
                 {bands.thresholdBottom, bands.thresholdTop, bands.expansion, bands.solo, bands.bypass, bands.gain})
                if (each[b] == index)
                    return &groups[b];

        // Stage s maps past the three bands, to groups[3 + s]; a parameter in no band or stage
        // gets no group.
        for (std::size_t s = 0; s < stageParameters.size(); ++s)
        {
            const auto& stage = stageParameters[s];
            if (index == stage.amount || index == stage.drive || index == stage.type || index == stage.gain)
                return &groups[3 + s];
        }
        return nullptr;
    }

    const char* unitUri (Lv2PortLayout::Unit unit)
    {
        switch (unit)
        {
        case Lv2PortLayout::Unit::decibels:
            return "units:db";
        case Lv2PortLayout::Unit::hertz:
            return "units:hz";
        case Lv2PortLayout::Unit::percent:
            return "units:pc";
        case Lv2PortLayout::Unit::none:
            break;
        }
        // A null here makes parameterPort leave out the units:unit statement.
        return nullptr;
    }

    void scalePoint (std::ostream& out, const std::string& label, float value, bool last)
    {
        // Points before the last are separated by commas as objects of one lv2:scalePoint; the
        // last ends the statement with a semicolon.
        out << "        [ rdfs:label " << quoted (label) << " ; rdf:value " << number (value) << " ]"
            << (last ? " ;\n" : " ,\n");
    }

    void parameterPort (std::ostream& out, const std::string& uri, const ParameterDescription& p)
    {
        // The range is in port units, the same bounds toStored clamps to, so the host's default,
        // minimum and maximum match the running plug-in.
        const auto range = Lv2PortLayout::rangeOf (p.index);
        // Every statement ends with a semicolon and a newline, which plugin() relies on when it
        // closes the node.
        out << "    a lv2:InputPort , lv2:ControlPort ;\n"
            << "    lv2:index " << Lv2PortLayout::portOf (p.index) << " ;\n"
            << "    lv2:symbol " << quoted (p.id) << " ;\n"
            << "    lv2:name " << quoted (p.name) << " ;\n"
            << "    lv2:default " << number (range.defaultValue) << " ;\n"
            << "    lv2:minimum " << number (range.minimum) << " ;\n"
            << "    lv2:maximum " << number (range.maximum) << " ;\n";

        if (const auto* unit = unitUri (Lv2PortLayout::unitOf (p.index)))
            out << "    units:unit " << unit << " ;\n";
        if (Lv2PortLayout::isLogarithmic (p.index))
            out << "    lv2:portProperty pprops:logarithmic ;\n";
        // The group URI is the plug-in's URI with #symbol, the same subject plugin() declares as a
        // pg:Group.
        if (const auto* group = groupOf (p.index))
            out << "    pg:group <" << uri << "#" << group->symbol << "> ;\n";

        switch (p.kind)
        {
        case ParameterKind::toggle:
            out << "    lv2:portProperty lv2:toggled ;\n    lv2:scalePoint\n";
            scalePoint (out, "Off", 0.0f, false);
            scalePoint (out, "On", 1.0f, true);
            break;
        case ParameterKind::option:
            out << "    lv2:portProperty lv2:integer , lv2:enumeration ;\n    lv2:scalePoint\n";
            // Choices are numbered from 0 in the order of oversampleModeOptions, the rounded
            // number toStored keeps for an option.
            for (std::size_t i = 0; i < oversampleModeOptions.size(); ++i)
                scalePoint (out, oversampleModeOptions[i], (float) i, i + 1 == oversampleModeOptions.size());
            break;
        case ParameterKind::integer:
            out << "    lv2:portProperty lv2:integer , lv2:enumeration ;\n    lv2:scalePoint\n";
            // One point per whole number from start to end: a range of 1 to 4 yields the points 1,
            // 2, 3 and 4.
            for (auto v = (int) p.start; v <= (int) p.end; ++v)
                scalePoint (out, std::to_string (v), (float) v, v == (int) p.end);
            break;
        case ParameterKind::noiseLevel:
            // The bottom of the noise range is off, whatever number it shows.
            out << "    lv2:scalePoint\n";
            scalePoint (out, "Off", range.minimum, true);
            break;
        case ParameterKind::level:
        case ParameterKind::signedLevel:
        case ParameterKind::plainNumber:
        case ParameterKind::percent:
        case ParameterKind::frequency:
            break;
        }
    }

    void audioPort (std::ostream& out, std::uint32_t index, bool input, int channel)
    {
        const auto side = std::string (input ? "in" : "out");
        // The last statement has no semicolon because each audio node is closed right after it.
        out << "    a lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
            << "    lv2:index " << index << " ;\n"
            << "    lv2:symbol \"audio_" << side << "_" << channel << "\" ;\n"
            << "    lv2:name \"Audio " << (input ? "In " : "Out ") << channel << "\"\n";
    }
} // namespace

std::string Lv2Turtle::editorUri (const Identity& identity)
{
    return identity.uri + "#editor";
}

std::string Lv2Turtle::manifest (const Identity& identity)
{
    std::ostringstream out;
    out << prefixes;
    // Plug-in and editor share one binary; the seeAlso files hold their full descriptions.
    out << "<" << identity.uri << ">\n"
        << "    a lv2:Plugin ;\n"
        << "    lv2:binary " << relativeUri (identity.binary) << " ;\n"
        << "    rdfs:seeAlso <" << pluginFile << "> .\n\n";
    out << "<" << editorUri (identity) << ">\n"
        << "    a ui:X11UI ;\n"
        << "    lv2:binary " << relativeUri (identity.binary) << " ;\n"
        << "    rdfs:seeAlso <" << editorFile << "> .\n";
    return out.str();
}

std::string Lv2Turtle::plugin (const Identity& identity)
{
    std::ostringstream out;
    out << prefixes;

    // One pg:Group per entry, five in all: the three bands and the two distortion stages.
    for (const auto& group : groups)
        out << "<" << identity.uri << "#" << group.symbol << ">\n"
            << "    a pg:Group ;\n"
            << "    lv2:symbol " << quoted (group.symbol) << " ;\n"
            << "    lv2:name " << quoted (group.name) << " .\n\n";

    // urid:map and opts:options are the features create() looks up; without them the plug-in still
    // runs, so they are optional.
    out << "<" << identity.uri << ">\n"
        << "    a lv2:Plugin , lv2:DynamicsPlugin , doap:Project ;\n"
        << "    doap:name " << quoted (identity.name) << " ;\n"
        << "    doap:maintainer [\n"
        << "        foaf:name " << quoted (identity.company) << " ;\n"
        << "        foaf:homepage <" << identity.website << ">\n"
        << "    ] ;\n"
        << "    lv2:minorVersion " << identity.minorVersion << " ;\n"
        << "    lv2:microVersion " << identity.microVersion << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options , bufsz:boundedBlockLength ;\n"
        << "    opts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    ui:ui <" << editorUri (identity) << "> ;\n";

    // The port list is a comma-separated series of blank nodes, each opened by "[" and closed by
    // "]", written in index order from 0 to 6 before the parameters.
    out << "    lv2:port [\n";
    audioPort (out, Lv2PortLayout::audioIn1, true, 1);
    out << "    ] , [\n";
    audioPort (out, Lv2PortLayout::audioIn2, true, 2);
    out << "    ] , [\n";
    audioPort (out, Lv2PortLayout::audioOut1, false, 1);
    out << "    ] , [\n";
    audioPort (out, Lv2PortLayout::audioOut2, false, 2);
    // The enabled and free-wheeling inputs are the ports run() reads as the bypass and as offline
    // rendering.
    out << "    ] , [\n"
        << "    a lv2:OutputPort , lv2:ControlPort ;\n"
        << "    lv2:index " << Lv2PortLayout::latency << " ;\n"
        << "    lv2:symbol \"latency\" ;\n"
        << "    lv2:name \"Latency\" ;\n"
        << "    lv2:designation lv2:latency ;\n"
        << "    lv2:portProperty lv2:reportsLatency , lv2:integer , pprops:notOnGUI ;\n"
        << "    lv2:minimum 0 ;\n"
        << "    lv2:maximum 192000 ;\n"
        << "    units:unit units:frame\n"
        << "    ] , [\n"
        << "    a lv2:InputPort , lv2:ControlPort ;\n"
        << "    lv2:index " << Lv2PortLayout::enabled << " ;\n"
        << "    lv2:symbol \"enabled\" ;\n"
        << "    lv2:name \"Enabled\" ;\n"
        << "    lv2:designation lv2:enabled ;\n"
        << "    lv2:portProperty lv2:toggled ;\n"
        << "    lv2:default 1 ;\n"
        << "    lv2:minimum 0 ;\n"
        << "    lv2:maximum 1\n"
        << "    ] , [\n"
        << "    a lv2:InputPort , lv2:ControlPort ;\n"
        << "    lv2:index " << Lv2PortLayout::freeWheeling << " ;\n"
        << "    lv2:symbol \"freeWheeling\" ;\n"
        << "    lv2:name \"Free-Wheeling\" ;\n"
        << "    lv2:designation lv2:freeWheeling ;\n"
        << "    lv2:portProperty lv2:toggled , pprops:notOnGUI ;\n"
        << "    lv2:default 0 ;\n"
        << "    lv2:minimum 0 ;\n"
        << "    lv2:maximum 1\n";

    for (const auto& p : parameterTable)
    {
        out << "    ] , [\n";
        std::ostringstream port;
        parameterPort (port, identity.uri, p);
        auto text = port.str();
        // The last statement of a blank node ends without a semicolon.
        const auto end = text.rfind (" ;\n");
        text.replace (end, 3, "\n");
        out << text;
    }
    // Closes the last parameter's node, the lv2:port list and the plug-in's description.
    out << "    ] .\n";
    return out.str();
}

std::string Lv2Turtle::editor (const Identity& identity)
{
    std::ostringstream out;
    out << prefixes;
    // The required features are the plug-in instance, without which instantiateEditor returns
    // null, and the idle interface. The extension data listed are the two interfaces
    // editorExtensionData answers.
    out << "<" << editorUri (identity) << ">\n"
        << "    a ui:X11UI ;\n"
        << "    lv2:requiredFeature <http://lv2plug.in/ns/ext/instance-access> , ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:parent , ui:resize , ui:touch ;\n"
        << "    lv2:extensionData ui:idleInterface , ui:resize .\n";
    return out.str();
}
} // namespace Dovrel
