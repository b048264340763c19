/*
 * Tests the processor's saved state. The block holds JUCE's binary envelope around one line of
 * XML: a Params root, one PARAM child per parameter at its real (not normalised) value, and four
 * view fields. Restoring takes every parameter and field back. Restoring is lenient where a value
 * can be recovered: missing fields take defaults, ids match in any order, the root name ignores
 * case, non-UTF-8 text still decodes, and non-finite values fall back to defaults. Blocks that are
 * damaged or would hang the parser are refused whole, and the processor stays as it was. wrapXml
 * builds blocks with JUCE's writer, and stateBlockAround builds them from raw text.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "StateBlock.h"
#include "Xml/SafeXml.h"

#include <vector>

using namespace Dovrel;

namespace StateTest
{
// The text is parsed and rewritten through copyXmlToBinary, so the block is exactly what JUCE
// would write. Callers must pass well-formed XML, because the parse result is dereferenced.
juce::MemoryBlock wrapXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    const auto xml = juce::parseXML (xmlText);
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

// Normalised 0..1 values in the processor's parameter order, so the results of two processors
// compare element by element.
std::vector<float> parameterValues (DovrelAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());
    return values;
}

void restore (DovrelAudioProcessor& processor, const juce::MemoryBlock& block)
{
    // setStateInformation takes an int size, so the block's size is narrowed here.
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

TEST (PluginState, FreshStateHasTheEnvelopeTheParametersAndTheViewFields)
{
    DovrelAudioProcessor processor;
    const auto block = stateOf (processor);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());

    // The envelope is 4 magic bytes, 4 length bytes, the text and a closing zero, so the text
    // length is size − 9. For example, a 1009-byte block holds 1000 bytes of text.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (length, (uint32_t) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text is read from offset 8 for exactly the stored length, which leaves out the closing
    // zero.
    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Params");
    EXPECT_EQ (xml->getNumChildElements(), ParameterIDs::count);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "-init-");
    EXPECT_TRUE (xml->hasAttribute ("presetPath"));
    EXPECT_EQ (xml->getStringAttribute ("presetPath"), "");
    EXPECT_EQ (xml->getStringAttribute ("presetId"), "1");
    EXPECT_EQ (xml->getStringAttribute ("preDistortionSelected"), "1");

    // The view fields come last, in this order.
    const auto n = xml->getNumAttributes();
    // Guards the n − 4 index below.
    ASSERT_GE (n, 4);
    EXPECT_EQ (xml->getAttributeName (n - 4), "presetName");
    EXPECT_EQ (xml->getAttributeName (n - 3), "presetPath");
    EXPECT_EQ (xml->getAttributeName (n - 2), "presetId");
    EXPECT_EQ (xml->getAttributeName (n - 1), "preDistortionSelected");

    // One child per parameter (in the tree state's own order), each at its default.
    juce::StringArray ids;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        const auto id = child->getStringAttribute ("id");
        ids.add (id);
        auto* p = processor.apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        // The stored value is the real value, so the default is denormalised with convertFrom0to1
        // before the comparison.
        EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), p->convertFrom0to1 (p->getDefaultValue())) << id;
    }
    // If count distinct ids remain after duplicates are removed, no parameter is written twice.
    ids.removeDuplicates (false);
    EXPECT_EQ (ids.size(), ParameterIDs::count);
}

TEST (PluginState, RoundTripRestoresEveryParameterAndViewField)
{
    DovrelAudioProcessor source;
    // A fixed seed, so the random parameter values are the same on every run.
    juce::Random random (7);
    for (auto* p : source.getParameters())
    {
        // Values a parameter can really hold: switches and counts snap to whole steps.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto& range = ranged->getNormalisableRange();
        // A random 0..1 value goes to the real range, is snapped, and comes back to 0..1. What is
        // set is then a value the parameter can hold, so the round trip compares within 1e-6.
        ranged->setValueNotifyingHost (
            range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (random.nextFloat()))));
    }
    // Quote, ampersand and angle brackets must survive escaping in an attribute.
    source.presetName = "Drum Bus \"Glue\" & <more>";
    source.presetPath = "/presets/Factory/Drum Bus.ovpreset";
    source.presetId = 17;
    source.preDistortionSelected = false;

    DovrelAudioProcessor restored;
    restore (restored, stateOf (source));

    const auto expected = parameterValues (source);
    const auto actual = parameterValues (restored);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-6f) << i;

    EXPECT_EQ (restored.presetName, source.presetName);
    EXPECT_EQ (restored.presetPath, source.presetPath);
    EXPECT_EQ (restored.presetId, 17);
    EXPECT_FALSE (restored.preDistortionSelected.load());
}

// The defaults are name "-init-", path "", id 1 and pre true. "no" and "0" read as false, "  Yes"
// and "true" read as true, and a non-numeric id such as "x" reads as 0.
TEST (PluginState, MissingFieldsTakeTheirDefaults)
{
    const struct
    {
        const char* attributes;
        const char* name;
        const char* path;
        int id;
        bool pre;
    } cases[] = {
        {"", "-init-", "", 1, true},
        {"presetName=\"Keys\"", "Keys", "", 1, true},
        {"preDistortionSelected=\"no\"", "-init-", "", 1, false},
        {"preDistortionSelected=\"  Yes\"", "-init-", "", 1, true},
        {"preDistortionSelected=\"0\" presetId=\"x\"", "-init-", "", 0, false},
        {"presetPath=\"/a/b.ovpreset\" presetId=\"4\" preDistortionSelected=\"true\"", "-init-", "/a/b.ovpreset", 4,
         true},
    };

    for (const auto& c : cases)
    {
        DovrelAudioProcessor processor;
        // Stale values are set first, so a field that restoring left alone would show "stale"
        // rather than its default.
        processor.presetName = "stale";
        processor.presetPath = "stale";
        processor.presetId = 99;
        // Starts at the opposite of the expected value, so the flag must really change.
        processor.preDistortionSelected = !c.pre;

        restore (processor,
                 wrapXml (juce::String ("<Params ") + c.attributes + "><PARAM id=\"mix\" value=\"0.25\"/></Params>"));

        EXPECT_EQ (processor.presetName, c.name) << c.attributes;
        EXPECT_EQ (processor.presetPath, c.path) << c.attributes;
        EXPECT_EQ (processor.presetId, c.id) << c.attributes;
        EXPECT_EQ (processor.preDistortionSelected.load(), c.pre) << c.attributes;
        // Each case also carries mix = 0.25, which shows the parameters are restored along with
        // the fields.
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ParameterIDs::mix)->load(), 0.25f) << c.attributes;
    }
}

TEST (PluginState, ParametersAreRestoredByIdInAnyOrder)
{
    DovrelAudioProcessor processor;
    // The unknown id "bogus" is skipped. Raw values are real values: numBands becomes 2, not a
    // normalised 2.
    restore (processor, wrapXml ("<Params><PARAM id=\"numBands\" value=\"2\"/><PARAM id=\"bogus\" value=\"5\"/>"
                                 "<PARAM id=\"thresholdBottomLow\" value=\"0.125\"/></Params>"));

    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ParameterIDs::numBands)->load(), 2.0f);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ParameterIDs::thresholdBottomLow)->load(), 0.125f);
}

TEST (PluginState, RootNameIsComparedWithoutCase)
{
    // Only Params, in any case, is accepted. Any other root leaves the name at "-init-" and mix at
    // its default of 1.0.
    const std::pair<const char*, bool> roots[] = {
        {"params", true}, {"PARAMS", true}, {"Preset", false}, {"xmlToSave", false}};

    for (const auto& [root, accepted] : roots)
    {
        DovrelAudioProcessor processor;
        restore (processor, wrapXml (juce::String ("<") + root +
                                     " presetName=\"X\"><PARAM id=\"mix\" value=\"0.5\"/></" + root + ">"));

        EXPECT_EQ (processor.presetName, accepted ? "X" : "-init-") << root;
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ParameterIDs::mix)->load(), accepted ? 0.5f : 1.0f)
            << root;
    }
}

TEST (PluginState, DamagedBlocksChangeNothing)
{
    DovrelAudioProcessor reference;
    // setValueNotifyingHost takes a normalised value.
    reference.apvts.getParameter (ParameterIDs::mix)->setValueNotifyingHost (0.3f);
    reference.presetName = "Kept";
    const auto valid = stateOf (reference);

    DovrelAudioProcessor processor;
    restore (processor, valid);
    // The baseline is a processor restored from the valid block, so any later change is the
    // damaged block's doing.
    const auto before = parameterValues (processor);

    const auto expectUnchanged = [&] (const void* data, int size, const juce::String& what)
    {
        processor.setStateInformation (data, size);
        EXPECT_EQ (parameterValues (processor), before) << what;
        EXPECT_EQ (processor.presetName, "Kept") << what;
    };

    expectUnchanged (nullptr, 0, "empty");
    // Sizes 1 to 8 cover at most the header and no text.
    for (int size = 1; size <= 8; ++size)
        expectUnchanged (valid.getData(), size, "first " + juce::String (size) + " bytes");

    juce::Random random (99);
    // trial % 3 picks the mode, so each of the three modes gets 1000 trials.
    constexpr int trials = 3000;
    int stillValid[3] = {};
    for (int trial = 0; trial < trials; ++trial)
    {
        juce::MemoryBlock damaged (valid);
        const auto mode = trial % 3;
        int size = (int) damaged.getSize();

        // nextInt (n) gives 0..n−1, so size runs from 9 to total − 52. The end of the document is
        // always cut off. Mode 2 picks indices 0..67: the 8 header bytes and the first 60 bytes of
        // text. XOR with 1..255 always changes the chosen byte.
        if (mode == 0) // truncated inside the XML text
            size = 9 + random.nextInt ((int) damaged.getSize() - 60);
        else if (mode == 1) // random bytes throughout
            for (int i = 0; i < size; ++i)
                damaged[i] = (char) random.nextInt (256);
        else // a few bytes flipped in the header or the root tag
            for (int i = 0; i < 3; ++i)
                damaged[random.nextInt (8 + 60)] ^= (char) (1 + random.nextInt (255));

        // A flip inside an attribute may still leave a valid document: only broken ones must change nothing.
        const auto xml = OV::SafeXml::parsePluginState (damaged.getData(), size);
        // A flip may leave a valid document with another root name. Restoring ignores that root
        // too, so such blocks are still checked for no change.
        if (xml != nullptr && xml->getTagName().equalsIgnoreCase ("Params"))
        {
            // Skipped blocks are counted per mode, for the limits checked below.
            ++stillValid[mode];
            continue;
        }

        expectUnchanged (damaged.getData(), size, "trial " + juce::String (trial));
    }

    // Those skipped are counted: a parser that accepted damaged blocks would turn the trials
    // into skips. A truncated or randomised block is never valid; a flip in the header or
    // the root tag leaves about a fifth of the documents valid (209 of 1000 here).
    EXPECT_EQ (stillValid[0], 0) << "truncated blocks that still parsed";
    EXPECT_EQ (stillValid[1], 0) << "random blocks that still parsed";
    // 3000 / 3 / 3 = 333, so fewer than a third of the 1000 flipped blocks may still parse.
    EXPECT_LT (stillValid[2], trials / 3 / 3) << "of " << trials / 3 << " blocks with flipped bytes still parsed";
}

// A damaged project may hold values that are no numbers; those parameters take their
// defaults rather than NaN or infinity, which would reach the audio.
TEST (PluginState, ValuesThatAreNoFiniteNumbersTakeTheirDefaults)
{
    // 1e999 overflows to infinity on reading, like "inf".
    for (const char* text : {"nan", "-nan", "inf", "-inf", "1e999"})
    {
        DovrelAudioProcessor processor;
        processor.apvts.getParameter ("mix")->setValueNotifyingHost (0.25f);
        restore (processor, wrapXml (juce::String ("<Params><PARAM id=\"mix\" value=\"") + text +
                                     "\"/><PARAM id=\"depth\" value=\"0.5\"/></Params>"));
        // mix falls back to its default of 1.0 rather than keeping 0.25, and depth beside it is
        // still restored: only the bad value is replaced.
        EXPECT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 1.0f) << text;
        EXPECT_EQ (processor.apvts.getRawParameterValue ("depth")->load(), 0.5f) << text;
    }
}

// Blocks on which JUCE's own reading hangs (an instruction inside an element), recurses
// without end (a self-referencing entity, deep nesting) or reads past the block's end.
TEST (PluginState, BlocksThatWouldHangOrCrashTheParserChangeNothing)
{
    // An opening tag repeated 200000 times and never closed, far past the 1000-element limit.
    std::string deep = "<Params>";
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";

    const std::pair<const char*, std::string> cases[] = {
        {"instruction", "<Params><PARAM id=\"mix\" value=\"0\"/><b=\"<?x?>\"/></Params>"},
        {"entity", "<!DOCTYPE Params [<!ENTITY e \"x&e;\">]><Params presetName=\"&e;\"/>"},
        {"nesting", deep},
        {"leadByteAtTheEnd", "<Params presetName=\"x\"/>\xf0"},
    };

    for (const auto& [what, text] : cases)
    {
        DovrelAudioProcessor processor;
        processor.apvts.getParameter (ParameterIDs::mix)->setValueNotifyingHost (0.3f);
        processor.presetName = "Kept";
        const auto before = parameterValues (processor);

        const auto block = stateBlockAround (text);
        processor.setStateInformation (block.data(), (int) block.size());

        // The stray byte lies after the root element, so the block still restores and the name
        // becomes "x".
        if (std::string (what) == "leadByteAtTheEnd")
        {
            EXPECT_EQ (processor.presetName, "x") << "text after the root element is ignored, as before";
            continue;
        }

        EXPECT_EQ (parameterValues (processor), before) << what;
        EXPECT_EQ (processor.presetName, "Kept") << what;
    }
}

// A name saved in another encoding (an older host, a hand edit) keeps the project loading.
TEST (PluginState, TextThatIsNotUtf8StillRestores)
{
    DovrelAudioProcessor processor;
    const auto block = stateBlockAround ("<Params presetName=\"Caf\xe9\"><PARAM id=\"mix\" value=\"0.5\"/></Params>");
    processor.setStateInformation (block.data(), (int) block.size());
    // The single non-UTF-8 byte is read as Windows-1252, which gives the same character as its
    // UTF-8 form.
    EXPECT_EQ (processor.presetName, juce::String::fromUTF8 ("Caf\xc3\xa9"));
    EXPECT_EQ (processor.apvts.getRawParameterValue (ParameterIDs::mix)->load(), 0.5f);
}

// A damaged project may name an attribute twice. What the restored plug-in saves must be
// what it took: the first value, as JUCE reads attributes.
TEST (PluginState, ARepeatedAttributeSavesTheValueInEffect)
{
    // processor restores from the block with repeated attributes; again then restores from what
    // processor saves.
    DovrelAudioProcessor processor, again;
    const auto block = stateBlockAround ("<Params presetName=\"A\" presetName=\"B\">"
                                         "<PARAM id=\"lowBandCutoff\" value=\"0.25\" value=\"0.95\"/></Params>");
    processor.setStateInformation (block.data(), (int) block.size());
    // The first of the two values, 0.25, is the one in effect.
    EXPECT_EQ (processor.apvts.getRawParameterValue (ParameterIDs::lowBandCutoff)->load(), 0.25f);
    EXPECT_EQ (processor.presetName, "A");

    // If processor saved a value other than the one it took, again would differ from it here.
    restore (again, stateOf (processor));
    EXPECT_EQ (parameterValues (again), parameterValues (processor));
    EXPECT_EQ (again.presetName, "A");
}
} // namespace StateTest
