/*
 * Derives every rectangle, font height and look setting of the editor from its width and height
 * alone, as plain arithmetic with no components. A header is cut from the top and a thin strip
 * from the bottom. The three band displays on the left share the height left between them with the
 * distortion zone, the dial row and a bottom row on the right. Each value is a fraction of an
 * earlier one, truncated to int, so the order of steps fixes the results.
 */
#include "editor/EditorLayout.h"

namespace Dovrel
{
namespace
{
    /** Takes n rows (or columns) but never more than there are. */
    int takeAtMost (int n, int available)
    {
        // A negative available counts as 0: takeAtMost (50, 30) is 30 and takeAtMost (-5, 30) is
        // 0.
        return juce::jlimit (0, juce::jmax (0, available), n);
    }
} // namespace

EditorLayout EditorLayout::forWidth (int width)
{
    return forSize (width, (int) ((float) width / aspectRatio));
}

EditorLayout EditorLayout::forSize (int W, int H)
{
    EditorLayout layout;
    juce::Rectangle<int> area (0, 0, W, H);

    // Header: title, preset bar and gear in one row.
    const int t = takeAtMost ((int) ((float) H / 6.5f), area.getHeight());
    area.removeFromTop (t);
    const int m = W / 48;
    const int w1 = W - 2 * m;
    const int g = (int) ((float) w1 / 110.0f);
    const int tw = (int) ((float) (w1 - g) / 3.5f);
    const int pw = (int) ((float) (w1 - g - tw) / 1.15f);
    const int r = w1 - g - tw - pw;
    const int q = r / 5;
    const int bw = r - 2 * q;

    layout.title = {m + g, 0, tw, t};
    const int presetInset = (int) ((float) t / 3.5f);
    // jmax keeps the height at 0 when the insets would exceed a small header.
    const int ph = juce::jmax (0, t - 2 * presetInset);
    layout.presetSelector = {m + g + tw + (int) ((float) pw / 70.0f), presetInset + (int) ((float) ph / 5.5f), pw, ph};
    const int buttonInset = (int) ((float) t * 0.25f);
    const int bh = juce::jmax (0, t - 2 * buttonInset);
    layout.settingsButton = {m + g + tw + pw + q + (int) ((float) bw * 0.25f),
                             buttonInset + (int) ((float) bh * 0.125f), bw, bh};

    // The strip below everything, and the hint line just above it.
    const int h1 = H - t;
    // For 540 high, h1 is 457, the strip is 5 and h2 is 452.
    area.removeFromBottom (takeAtMost ((int) ((float) h1 / 85.0f), area.getHeight()));
    const int h2 = area.getHeight();
    const float hh = (float) h2 / 33.0f;
    // The hint sits at the bottom of the remaining area, raised by an eighth of its own height.
    layout.hint = {(float) W / 35.0f, (float) (t + h2) - hh - 0.125f * hh, (float) W - 2.0f * ((float) W / 35.0f), hh};

    // Left: the three band displays.
    const int lw = takeAtMost ((int) ((float) W / 2.2f), area.getWidth());
    const int b = (int) ((float) h2 / 46.0f);
    const int bandsMargin = (int) ((float) lw / 37.0f);
    layout.bands = {bandsMargin, t + b + b / 2, juce::jmax (0, lw - 2 * bandsMargin), juce::jmax (0, h2 - 2 * b)};
    const int bw3 = layout.bands.getWidth();
    const int bandsHeight = layout.bands.getHeight();
    const int bandsY = layout.bands.getY();
    const int bx = layout.bands.getX() + (int) ((float) bw3 / 25.0f);
    // Low takes a third, mid half of the rest and high the remainder, so the three widths always
    // add up to bw3.
    const int lowWidth = bw3 / 3;
    const int midWidth = (int) ((float) (bw3 - lowWidth) * 0.5f);
    layout.lowBand = {bx, bandsY, lowWidth, bandsHeight};
    layout.midBand = {bx + lowWidth, bandsY, midWidth, bandsHeight};
    layout.highBand = {bx + lowWidth + midWidth, bandsY, bw3 - lowWidth - midWidth, bandsHeight};

    // Right: distortion zone, dial row, bottom row; it reaches a little into the left part.
    const int rw0 = W - lw;
    const int e = (int) ((float) rw0 / 50.0f);
    // The column starts 2 * e left of the band part and is 2 * e wider, so its right edge is still
    // at W.
    const int rx = lw - 2 * e;
    const int rw = rw0 + 2 * e;

    const int th = (int) ((float) h2 / 1.6f);
    layout.distortion = {rx, t, rw, th};
    const int dw = (int) ((float) rw / 2.54f);
    const int toggleInsetX = (int) ((float) dw / 10.2f);
    const int toggleInsetY = (int) ((float) th / 2.21f);
    layout.prePostToggle = {rx + toggleInsetX, t + toggleInsetY - (int) ((float) th / 2.68f),
                            juce::jmax (0, dw - 2 * toggleInsetX), juce::jmax (0, th - 2 * toggleInsetY)};

    const int ah = (int) ((float) (h2 - th) / 1.7f);
    const int dialY = t + th;
    // Three dials take a fifth each; the remaining tw2 holds the in, out and mix sliders, and the
    // last slice takes the rounding remainder.
    const int dialWidth = rw / 5;
    layout.speed = {rx, dialY, dialWidth, ah};
    layout.depth = {rx + dialWidth, dialY, dialWidth, ah};
    layout.noise = {rx + 2 * dialWidth, dialY, dialWidth, ah};

    const int tw2 = rw - 3 * dialWidth;
    const int textX = rx + 3 * dialWidth + (int) ((float) tw2 / 11.0f);
    const int textWidth = juce::jmax (0, tw2 - 2 * (int) ((float) tw2 / 11.0f));
    const int sliceHeights[3] = {ah / 3, ah / 3, ah - 2 * (ah / 3)};
    juce::Rectangle<int>* textSliders[3] = {&layout.in, &layout.out, &layout.mix};
    int sliceY = dialY + (int) ((float) ah / 80.0f);
    for (int i = 0; i < 3; ++i)
    {
        const int inset = (int) ((float) sliceHeights[i] / 9.5f);
        *textSliders[i] = {textX, sliceY + inset, textWidth, juce::jmax (0, sliceHeights[i] - 2 * inset)};
        sliceY += sliceHeights[i];
    }

    // The bottom row gets what the distortion zone and the dial row leave of h2.
    const int h3 = h2 - th - ah;
    const int y3 = t + th + ah;
    const int ow = rw / 3;
    const int oversamplingInset = (int) ((float) h3 / 3.15f);
    const int oh = juce::jmax (0, h3 - 2 * oversamplingInset);
    layout.oversampling = {rx - (int) ((float) ow / 30.0f), y3 + oversamplingInset - (int) ((float) oh * 0.125f), ow,
                           oh};
    const float lw4 = (float) (rw - ow);
    const float lh = (float) h3 - 2.0f * (float) h3 / 5.5f;
    layout.logo = {(float) (rx + ow) + lw4 / 60.0f, (float) y3 + (float) h3 / 5.5f + 0.125f * lh,
                   lw4 - 2.0f * lw4 / 60.0f, lh};

    // Crossover fields sit across the borders between the band displays.
    const int bw1 = layout.lowBand.getWidth();
    const int bh1 = layout.lowBand.getHeight();
    // Both fields are sized from the low band's width: 0.4 of it wide and starting 0.37 of it left
    // of the next band's edge, so each field overlaps that edge.
    const int fieldWidth = (int) ((float) bw1 / 2.5f);
    const int fieldHeight = (int) ((float) bh1 / 18.0f);
    const int fieldY = layout.bands.getBottom() - (int) ((float) bh1 / 26.0f) - fieldHeight;
    const int fieldOffset = (int) ((float) bw1 / 2.7f);
    layout.lowCrossover = {layout.midBand.getX() - fieldOffset, fieldY, fieldWidth, fieldHeight};
    layout.highCrossover = {layout.highBand.getX() - fieldOffset, fieldY, fieldWidth, fieldHeight};

    // Fonts and look settings that follow the size.
    layout.titleFontHeight = (float) t;
    layout.presetFontHeight = (float) ph / 1.45f;
    layout.dialFontHeight = (float) ah / 4.5f;
    layout.hintFontHeight = hh / 1.02f;
    layout.presetArrowOffset = -(float) pw / 75.0f;

    return layout;
}
} // namespace Dovrel
