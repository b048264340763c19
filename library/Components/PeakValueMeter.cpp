/*
 * Advances a meter's bar and peak line by one frame per update() call and draws them. The source's
 * value, clamped to 0…1, raises the bar at once, while a lower value lets it sink by decay each
 * frame. The peak line follows the bar up, waits hold frames once the bar stops rising, then falls
 * with a speed multiplied by fallAcceleration every frame. paint() draws both inside the rounded
 * clip that resized() builds, so resized() must run before the first paint.
 */
#include "PeakValueMeter.h"

namespace OV
{
PeakValueMeter::PeakValueMeter (std::function<float()> levelSource) : source (std::move (levelSource))
{
    setInterceptsMouseClicks (false, false);
}

void PeakValueMeter::update()
{
    jassert (source != nullptr);

    const auto shownLevel = level;
    const auto shownPeak = peak;

    const auto value = juce::jlimit (0.0f, 1.0f, source());

    // Rises instantly, falls linearly: level 0.5, source 0.2 and decay 0.01 give 0.49.
    if (value > level)
        level = value;
    else if (level > 0.0f)
        level = juce::jlimit (0.0f, 1.0f, level - decay.get());

    auto shouldFall = false;

    if (level > peak)
    {
        peak = level;
        fallSpeed = initialFallSpeed.get();
        holdCounter = 0;
        // A hold of 0 or less lets the line fall on the very frame it was raised.
        shouldFall = hold.get() <= 0;
    }
    else
    {
        // A line resting at the bottom has nothing to hold.
        if (peak != 0.0f)
            ++holdCounter;

        // With hold 60, the line starts falling on the 60th frame after it last rose.
        shouldFall = holdCounter >= hold.get();
    }

    if (shouldFall)
    {
        peak -= fallSpeed;
        // With 0.001 and 1.2, the line falls 0.001, then 0.0012, then 0.00144.
        fallSpeed *= fallAcceleration.get();

        if (peak <= 0.0f)
        {
            peak = 0.0f;
            holdCounter = 0;
        }
    }

    // A meter at rest, or holding its line over a steady level, costs no drawing.
    if (level != shownLevel || peak != shownPeak)
        repaint();
}

void PeakValueMeter::setFrameRate (int framesPerSecond) noexcept
{
    decay.rescale (framesPerSecond);
    hold.rescale (framesPerSecond);
    initialFallSpeed.rescale (framesPerSecond);
    fallAcceleration.rescale (framesPerSecond);
}

float PeakValueMeter::takePeakFromDecibels (std::atomic<float>& peakDecibels) noexcept
{
    // -20 dB gives (-20 + 80) / 80 = 0.75; -80 dB and below give 0.
    const auto decibels = peakDecibels.exchange (-80.0f);

    if (decibels < -80.0f)
        return 0.0f;

    return (juce::jmin (decibels, 0.0f) + 80.0f) / 80.0f;
}

void PeakValueMeter::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clipShape);

    const auto width = bounds.getWidth();
    const auto height = bounds.getHeight();

    g.setColour (colour);

    // A level of 0.75 at height 200 puts the bar's top at 50, leaving it 150 tall.
    const auto barTop = (1.0f - level) * height;
    g.fillRect (0.0f, barTop, width, height - barTop);

    // At peak 0 the line is centred on the bottom edge, so only its upper half shows.
    const auto lineTop = (1.0f - peak) * height - halfLineThickness;
    g.fillRect (0.0f, lineTop, width, lineThickness);
}

void PeakValueMeter::resized()
{
    bounds = getLocalBounds().toFloat();
    lineThickness = bounds.getHeight() / thicknessDivisor;
    halfLineThickness = lineThickness * 0.5f;
    cornerSize = bounds.getWidth() / cornerDivisor;

    clipShape.clear();
    clipShape.addRoundedRectangle (bounds, cornerSize);
}
} // namespace OV
