/*
 * Saves the processor's state as base-64 text. First it writes into each known PARAM element the
 * value the engine reads, falling back to the default for a non-finite one. restore decodes the
 * text and hands the block back to the processor.
 */
#include "lv2/Lv2StateBlock.h"

#include "plugin/PluginProcessor.h"

#include <cmath>

namespace Dovrel
{
juce::String Lv2StateBlock::save (DovrelAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    // A block that is not JUCE's binary XML is encoded unchanged, and PARAM elements with unknown
    // ids keep their value.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
    {
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto index = indexOf (param->getStringAttribute ("id").toStdString());
            if (index == ParameterIndex::count)
                continue;
            const auto value = processor.apvts.getRawParameterValue (idOf (index))->load();
            param->setAttribute ("value",
                                 std::isfinite (value) ? (double) value : (double) describe (index).defaultValue);
        }
        block.reset();
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    }
    return block.toBase64Encoding();
}

bool Lv2StateBlock::restore (DovrelAudioProcessor& processor, const juce::String& text)
{
    juce::MemoryBlock block;
    if (!block.fromBase64Encoding (text) || block.isEmpty())
        return false;

    processor.setStateInformation (block.getData(), (int) block.getSize());
    return true;
}
} // namespace Dovrel
