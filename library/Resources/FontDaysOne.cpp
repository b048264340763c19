#include "FontDaysOne.h"

#include "DovrelBinaryData.h"

namespace OV
{
juce::Font& getFontDaysOne (float height)
{
    // Made once from the embedded TrueType data; the message thread is the only caller.
    static juce::Font font{juce::Typeface::createSystemTypefaceFor (DovrelBinaryData::DaysOneRegular_ttf,
                                                                    (size_t) DovrelBinaryData::DaysOneRegular_ttfSize)};

    // Fitted text must shrink, never squeeze sideways.
    juce::Font::setDefaultMinimumHorizontalScaleFactor (1.0f);
    font.setHeight (height);
    return font;
}
} // namespace OV
