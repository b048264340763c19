#include "SafeXml.h"

#include <cmath>
#include <limits>

namespace OV
{
namespace
{
    // An element may name an attribute twice. XmlElement and ValueTree read the first
    // value while writing back the last, so a restored state would not be the state in
    // effect: keep only the first, the one in effect.
    void dropRepeatedAttributes (juce::XmlElement& element)
    {
        juce::StringArray names, values;

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            if (names.contains (element.getAttributeName (i)))
                continue;

            names.add (element.getAttributeName (i));
            values.add (element.getAttributeValue (i));
        }

        if (names.size() != element.getNumAttributes())
        {
            element.removeAllAttributes();

            for (int i = 0; i < names.size(); ++i)
                element.setAttribute (names[i], values[i]);
        }

        for (auto* child : element.getChildIterator())
            dropRepeatedAttributes (*child);
    }

    // JUCE's parser takes text that ends inside the root element's opening tag for that
    // element with the attributes read so far, so a saved state cut off there would pass
    // for a state without parameters, and load as the defaults.
    bool endsInsideTheRootTag (const juce::String& text)
    {
        auto p = text.getCharPointer();

        // Past the declaration and the comments before the root element.
        for (;;)
        {
            const auto start = p.indexOf ((juce::juce_wchar) '<');

            if (start < 0)
                return false; // no element at all: the parser says so itself

            p += start;
            const auto skip = [&p] (const char* opening, const char* closing)
            {
                const juce::CharPointer_ASCII open (opening), close (closing);

                if (p.compareUpTo (open, (int) open.length()) != 0)
                    return false;

                const auto end = p.indexOf (close);
                p += end < 0 ? (int) p.length() : end + (int) close.length();
                return true;
            };

            if (!skip ("<?", "?>") && !skip ("<!--", "-->"))
                break;
        }

        // A '>' inside a quoted attribute value does not end the tag.
        juce::juce_wchar quote = 0;

        for (++p; !p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                return false;
        }

        return true;
    }
} // namespace

juce::String SafeXml::decodeText (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    // createStringFromData checks UTF-8 before converting it, which String::fromUTF8
    // and XmlDocument's own file reading do not.
    return juce::String::createStringFromData (data,
                                               (int) juce::jmin (numBytes, (size_t) std::numeric_limits<int>::max()));
}

juce::String SafeXml::findUnsafeConstruct (const juce::String& text)
{
    auto p = text.getCharPointer();
    p.incrementToEndOfWhitespace();

    // The XML declaration is the only processing instruction our files have.
    if (p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)
    {
        const auto end = p.indexOf (juce::CharPointer_ASCII ("?>"));

        if (end < 0)
            return {};

        p += end + 2;
    }

    int elements = 0;

    for (; !p.isEmpty(); ++p)
    {
        if (*p != '<')
            continue;

        const auto next = p[1];

        if (next == '?')
            return "it has a processing instruction after the XML declaration";

        if (next == '!')
        {
            if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0 ||
                p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)
                continue;

            return "it has a document type declaration";
        }

        if (next != '/' && ++elements > maximumElements)
            return "it has more than " + juce::String (maximumElements) + " elements";
    }

    return {};
}

SafeXml::Parsed SafeXml::parseText (const juce::String& text)
{
    Parsed result;
    result.error = findUnsafeConstruct (text);

    if (result.error.isNotEmpty())
        return result;

    if (endsInsideTheRootTag (text))
    {
        result.error = "it ends inside the tag of its root element";
        return result;
    }

    // Parsed from text, the document has no input source, so nothing in it can make the
    // parser open another file.
    juce::XmlDocument document (text);
    result.element = document.getDocumentElement();

    if (result.element != nullptr)
    {
        dropRepeatedAttributes (*result.element);
        return result;
    }

    result.error = document.getLastParseError();

    if (result.error.isEmpty())
        result.error = "it has no element";

    return result;
}

SafeXml::Parsed SafeXml::parseFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (!file.loadFileAsData (bytes))
        return {nullptr, "it cannot be read"};

    return parseText (decodeText (bytes.getData(), bytes.getSize()));
}

std::unique_ptr<juce::XmlElement> SafeXml::parsePluginState (const void* data, int sizeInBytes)
{
    // copyXmlToBinary's envelope: a magic number, the text's length, the text.
    constexpr juce::uint32 magicXmlNumber = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (storedLength <= 0)
        return {};

    const auto length = (size_t) juce::jmin (sizeInBytes - 8, storedLength);
    return parseText (decodeText (juce::addBytesToPointer (data, 8), length)).element;
}

std::optional<double> SafeXml::getFiniteDouble (const juce::XmlElement& element, juce::StringRef attribute)
{
    if (!element.hasAttribute (attribute))
        return std::nullopt;

    const auto value = element.getDoubleAttribute (attribute);

    if (!std::isfinite (value))
        return std::nullopt;

    return value;
}
} // namespace OV
