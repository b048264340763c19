// dovrel-parameter-table: prints the parameter table as JSON, for the programs outside
// C++ that need it (the factory preset generator, the fuzzers' dictionaries).
// resources/parameters.json is its output; a test keeps the two equal.
#include "parameters/ParameterTable.h"

#include <cstdio>

using namespace Dovrel;

namespace
{
const char* kindName (Dovrel::ParameterKind kind)
{
    using K = Dovrel::ParameterKind;
    switch (kind)
    {
    case K::level:
        return "level";
    case K::signedLevel:
        return "signedLevel";
    case K::plainNumber:
        return "plainNumber";
    case K::noiseLevel:
        return "noiseLevel";
    case K::percent:
        return "percent";
    case K::frequency:
        return "frequency";
    case K::toggle:
        return "toggle";
    case K::option:
        return "option";
    case K::integer:
        return "integer";
    }
    return "?";
}

const char* flag (bool on)
{
    return on ? "true" : "false";
}
} // namespace

int main()
{
    // %.9g writes every float so that it reads back as the same float.
    std::printf ("{\n  \"parameters\": [\n");
    for (const auto& p : Dovrel::parameterTable)
    {
        std::printf ("    {\"id\": \"%s\", \"name\": \"%s\", \"kind\": \"%s\", \"start\": %.9g, \"end\": %.9g, "
                     "\"default\": %.9g, \"displayMin\": %.9g, \"displayMax\": %.9g, \"unit\": \"%s\", "
                     "\"affectsLatency\": %s, \"inPresets\": %s}%s\n",
                     p.id, p.name, kindName (p.kind), (double) p.start, (double) p.end, (double) p.defaultValue,
                     (double) p.displayMin, (double) p.displayMax, p.unit, flag (p.affectsLatency), flag (p.inPresets),
                     &p == &Dovrel::parameterTable.back() ? "" : ",");
    }
    std::printf ("  ],\n  \"oversampleModeOptions\": [");
    for (size_t i = 0; i < Dovrel::oversampleModeOptions.size(); ++i)
        std::printf ("%s\"%s\"", i == 0 ? "" : ", ", Dovrel::oversampleModeOptions[i]);
    std::printf ("]\n}\n");
    return 0;
}
