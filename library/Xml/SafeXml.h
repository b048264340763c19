#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace OV
{
/** Reads XML that comes from outside the plug-in: a host's saved state, a preset file
    someone sent. JUCE's parser trusts its input more than such text deserves (it reads
    past invalid UTF-8, loops forever on a processing instruction inside an element,
    follows document type declarations to other files and recurses once per nesting
    level), so the text is decoded and checked before it gets there.
    Our own writers never produce what is refused here. */
class SafeXml
{
public:
    struct Parsed
    {
        std::unique_ptr<juce::XmlElement> element;
        /** Why there is no element; empty when there is one. */
        juce::String error;
    };

    /** Most elements a document may have; every opening tag counts, so this also bounds
        how deep the parser recurses. A saved state has about forty. */
    static constexpr int maximumElements = 1000;

    /** Decodes bytes as JUCE decodes a file's text (UTF-16 with a byte-order mark, else
        UTF-8, else Windows-1252), without reading past the end of invalid UTF-8. */
    static juce::String decodeText (const void* data, size_t numBytes);

    /** Why JUCE's parser must not see this text, or an empty string when it may. */
    static juce::String findUnsafeConstruct (const juce::String& text);

    static Parsed parseText (const juce::String& text);
    static Parsed parseFile (const juce::File& file);

    /** The inverse of juce::AudioProcessor::copyXmlToBinary, for state blocks from a host. */
    static std::unique_ptr<juce::XmlElement> parsePluginState (const void* data, int sizeInBytes);

    /** The attribute's value when the element has it and it reads as a finite number;
        a damaged file's "nan" or "inf" must never reach a parameter. */
    static std::optional<double> getFiniteDouble (const juce::XmlElement& element, juce::StringRef attribute);
};
} // namespace OV
