/*
 * Tests the guarded XML entry points. parseText, parseFile and parsePluginState return either an
 * element with an empty error, or a null element and an error text that names the refusal.
 * decodeText turns raw bytes into text without reading past the length it is given. Refused inputs
 * are processing instructions, document type declarations, more than 1000 elements, and text that
 * ends inside the root tag; what JUCE's own writer produces must parse back equivalent.
 * getFiniteDouble yields a value only for finite numbers.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "StateBlock.h"
#include "Xml/SafeXml.h"

#include <vector>

namespace SafeXmlTest
{
using OV::SafeXml;

// Opens depth elements and then closes them, so nested (2) is "<a><a></a></a>". The depth is also
// the total element count that the 1000-element limit sees.
juce::String nested (int depth)
{
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

// what names the test instance, text is the input, and reason is a phrase the error must contain.
struct RefusedText
{
    const char* what;
    juce::String text;
    const char* reason;
};

class SafeXmlRefuses : public ::testing::TestWithParam<RefusedText>
{
};

// Each of these hangs, crashes or reads files in JUCE's parser; none comes from our writers.
TEST_P (SafeXmlRefuses, TextThatJucesParserCannotTakeSafely)
{
    const auto parsed = SafeXml::parseText (GetParam().text);
    EXPECT_EQ (parsed.element, nullptr);
    // Only a substring of the error is checked, so the wording around the reason may change
    // without breaking the test.
    EXPECT_TRUE (parsed.error.contains (GetParam().reason)) << parsed.error;
}

// nested (1001) is the first size over the limit; AcceptsWhatOurWritersProduce checks that nested
// (1000) still parses.
INSTANTIATE_TEST_SUITE_P (
    Cases, SafeXmlRefuses,
    ::testing::Values (RefusedText{"instructionBeforeText", "<a><?x?>z</a>", "processing instruction"},
                       RefusedText{"instructionInBrokenAttribute", "<a><b=\"<?x?>\"/></a>", "processing instruction"},
                       RefusedText{"secondDeclaration", "<?xml version=\"1.0\"?><a><?xml version=\"1.0\"?></a>",
                                   "processing instruction"},
                       RefusedText{"selfReferencingEntity", "<!DOCTYPE a [<!ENTITY e \"x&e;\">]><a x=\"&e;\"/>",
                                   "document type declaration"},
                       RefusedText{"externalFile", "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a x=\"&e;\"/>",
                                   "document type declaration"},
                       RefusedText{"deepNesting", nested (200000), "more than 1000 elements"},
                       RefusedText{"oneElementTooMany", nested (1001), "more than 1000 elements"}),
    [] (const auto& info) { return std::string (info.param.what); });

TEST (SafeXml, AcceptsWhatOurWritersProduce)
{
    juce::XmlElement preset ("xmlToSave");
    // The writer escapes these markup-like characters, so the refusals must look at real markup,
    // not at attribute contents.
    preset.setAttribute ("preset_name", "<?odd?> & <!DOCTYPE>");
    preset.setAttribute ("mix", 0.25);
    preset.createNewChildElement ("child")->setAttribute ("x", "1");

    const auto parsed = SafeXml::parseText (preset.toString());
    ASSERT_NE (parsed.element, nullptr) << parsed.error;
    // With false as the second argument, the attributes must also come back in the same order.
    EXPECT_TRUE (parsed.element->isEquivalentTo (&preset, false));
    EXPECT_TRUE (parsed.error.isEmpty());

    // A leading declaration and comments before and inside the root are accepted. A declaration is
    // refused only inside an element, as in secondDeclaration.
    for (const auto& text : {nested (1000), juce::String ("\n <?xml version=\"1.0\"?><!-- c --><a><!-- d --></a>")})
        EXPECT_NE (SafeXml::parseText (text).element, nullptr) << text.substring (0, 60);
}

// JUCE's parser takes these for the root element with the attributes read so far; a
// saved state cut off there would load as one without parameters.
TEST (SafeXml, RefusesTextThatEndsInsideTheRootTag)
{
    // Texts cut off within the root tag: before any attribute, after '=', inside an open quote,
    // with '>' inside quotes so the first '>' is not the tag's end, and after a comment that holds
    // a complete element.
    for (const char* text : {"<Params", "<Params presetName=", "<Params presetName=\"Kept\" presetPath=\"",
                             "<Params a=\"x>y\"", "<Params a='x>", "<?xml version=\"1.0\"?>\n<!-- <a/> --><Params b"})
    {
        const auto parsed = SafeXml::parseText (text);
        EXPECT_EQ (parsed.element, nullptr) << text;
        EXPECT_TRUE (parsed.error.contains ("ends inside the tag of its root element")) << text << ": " << parsed.error;
    }

    // Counterparts that do close the tag: a '>' or '"' inside quotes does not end the tag early.
    for (const char* text : {"<Params a=\">\"/>", "<Params a='\"'></Params>", "<?xml version=\"1.0\"?><!-- -->\n<a/>"})
        EXPECT_NE (SafeXml::parseText (text).element, nullptr) << text;
}

TEST (SafeXml, ReportsTheParsersError)
{
    // Empty text, text that is not XML, and an empty tag. Any error wording will do as long as
    // there is some.
    for (const char* text : {"", "mix=0.5", "<>"})
    {
        const auto parsed = SafeXml::parseText (text);
        EXPECT_EQ (parsed.element, nullptr) << text;
        EXPECT_FALSE (parsed.error.isEmpty()) << text;
    }
}

struct DecodeCase
{
    const char* what;
    // A std::string can hold embedded zero bytes when it is built with an explicit length, as the
    // utf16 and textStopsAtZero cases are.
    std::string bytes;
    juce::String expected;
};

class SafeXmlDecodes : public ::testing::TestWithParam<DecodeCase>
{
};

// The bytes sit in an exactly sized buffer: a decoder that trusts a UTF-8 lead byte at
// the end reads past it.
TEST_P (SafeXmlDecodes, WithinTheBytesGiven)
{
    const auto& bytes = GetParam().bytes;
    // std::string keeps a zero after its last byte, which would hide a read past the end; the
    // vector holds the bytes alone.
    std::vector<char> exact (bytes.begin(), bytes.end());
    EXPECT_EQ (SafeXml::decodeText (exact.data(), exact.size()), GetParam().expected);
}

// Going by the case names: byte order marks are dropped, UTF-16 is decoded, invalid UTF-8 reads as
// Windows-1252, a lone lead byte at the end becomes one character, text stops at the first zero
// byte, and no bytes give no text.
INSTANTIATE_TEST_SUITE_P (
    Cases, SafeXmlDecodes,
    ::testing::Values (DecodeCase{"utf8", "caf\xc3\xa9", juce::String::fromUTF8 ("caf\xc3\xa9")},
                       DecodeCase{"utf8ByteOrderMark", "\xef\xbb\xbf<a/>", "<a/>"},
                       DecodeCase{"utf16LittleEndian", std::string ("\xff\xfe<\0a\0/\0>\0", 10), "<a/>"},
                       DecodeCase{"invalidUtf8ReadsAsWindows1252", "caf\xe9", juce::String::fromUTF8 ("caf\xc3\xa9")},
                       DecodeCase{"leadByteAtTheEnd", "<a/>\xf0", juce::String::fromUTF8 ("<a/>\xc3\xb0")},
                       DecodeCase{"textStopsAtZero", std::string ("<a/>\0\xf0", 6), "<a/>"},
                       DecodeCase{"nothing", "", ""}),
    [] (const auto& info) { return std::string (info.param.what); });

TEST (SafeXml, PluginStateRoundTripsAndRefusesBrokenEnvelopes)
{
    juce::XmlElement state ("Params");
    state.setAttribute ("presetName", "Kept");
    juce::MemoryBlock block;
    // copyXmlToBinary writes JUCE's envelope: 4 magic bytes, a 4-byte little-endian length, the
    // text and a closing zero. parsePluginState has to undo this.
    juce::AudioProcessor::copyXmlToBinary (state, block);

    const auto restored = SafeXml::parsePluginState (block.getData(), (int) block.getSize());
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->isEquivalentTo (&state, false));

    EXPECT_EQ (SafeXml::parsePluginState (nullptr, 0), nullptr);
    // Eight bytes is the header alone, with no text after it.
    EXPECT_EQ (SafeXml::parsePluginState (block.getData(), 8), nullptr);

    auto wrongMagic = stateBlockAround ("<Params/>");
    // Toggling the lowest bit of the first byte changes the magic.
    wrongMagic[0] ^= 1;
    EXPECT_EQ (SafeXml::parsePluginState (wrongMagic.data(), (int) wrongMagic.size()), nullptr);

    // A stored length beyond the block is cut to the block.
    auto longer = stateBlockAround ("<Params/>");
    // Byte 4 is the low byte of the little-endian length, so the header claims 100 bytes of text
    // for this short document.
    longer[4] = 100;
    EXPECT_NE (SafeXml::parsePluginState (longer.data(), (int) longer.size()), nullptr);

    // The same instruction inside a broken attribute that parseText refuses must also be refused
    // through the envelope.
    const auto hangs = stateBlockAround ("<Params><b=\"<?x?>\"/></Params>");
    EXPECT_EQ (SafeXml::parsePluginState (hangs.data(), (int) hangs.size()), nullptr);

    // A name in another encoding is no reason to lose a project's settings.
    const auto latin1 = stateBlockAround ("<Params presetName=\"caf\xe9\"/>");
    const auto decoded = SafeXml::parsePluginState (latin1.data(), (int) latin1.size());
    ASSERT_NE (decoded, nullptr);
    EXPECT_EQ (decoded->getStringAttribute ("presetName"), juce::String::fromUTF8 ("caf\xc3\xa9"));
}

TEST (SafeXml, ParsesFilesFromTheirBytes)
{
    // createTempFile only supplies an unused name; it is turned into a directory here and removed
    // at the end.
    const auto folder = juce::File::createTempFile ("safe-xml");
    ASSERT_TRUE (folder.createDirectory());

    const auto good = folder.getChildFile ("good.ovpreset");
    good.replaceWithText ("<xmlToSave mix=\"0.5\"/>");
    EXPECT_EQ (SafeXml::parseFile (good).element->getDoubleAttribute ("mix"), 0.5);

    const auto hangs = folder.getChildFile ("hangs.ovpreset");
    hangs.replaceWithText ("<xmlToSave><?x?>z</xmlToSave>");
    // Files go through the same refusals as text, so a preset file cannot reach the parser with an
    // instruction in it.
    EXPECT_TRUE (SafeXml::parseFile (hangs).error.contains ("processing instruction"));

    // The exact error text for a file that cannot be read.
    EXPECT_EQ (SafeXml::parseFile (folder.getChildFile ("missing")).error, "it cannot be read");
    folder.deleteRecursively();
}

TEST (SafeXml, FiniteDoubleOnlyForFiniteNumbers)
{
    juce::XmlElement element ("e");
    // 1e999 overflows double to infinity, so it is refused just as inf is.
    const std::pair<const char*, std::optional<double>> cases[] = {{"1.5", 1.5},           {"-2", -2.0},
                                                                   {"nan", std::nullopt},  {"inf", std::nullopt},
                                                                   {"-inf", std::nullopt}, {"1e999", std::nullopt}};

    for (const auto& [text, expected] : cases)
    {
        element.setAttribute ("v", text);
        EXPECT_EQ (SafeXml::getFiniteDouble (element, "v"), expected) << text;
    }

    // A missing attribute also gives nullopt, not zero.
    EXPECT_EQ (SafeXml::getFiniteDouble (element, "missing"), std::nullopt);
}
} // namespace SafeXmlTest
