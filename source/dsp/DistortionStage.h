#pragma once

#include "dsp/DistortionFunction.h"
#include "dsp/DistortionSettings.h"

namespace Dovrel
{
/** One waveshaping stage: drives the input into a blend of two neighbouring
    curves, compensates the loudness, and mixes the result with the dry input.

    update() derives everything from the settings once per block; processSample()
    then only does two table lookups and a few multiplications, so it is safe and
    cheap on the audio thread (no locks, no allocation). */
class DistortionStage
{
public:
    /** The settings must outlive the stage; they are read by update() and, for
        the amount, by processSample(). */
    explicit DistortionStage (DistortionSettings* settingsToUse) noexcept : settings (settingsToUse) {}

    /** What a drive and a type make of the curves: the pair blended, the blend, the
        drive factor and the output gain (with userGain, see userGainFor()). */
    struct Shape
    {
        float driveFactor = 1.0f;
        float shaperGain = 1.0f;
        const DistortionFunction* functionA = &DistortionCurves::clip;
        const DistortionFunction* functionB = &DistortionCurves::plain;
        float morph = 0.0f;
    };

    /** Derives the curve pair, morph, drive factor and output gain from the settings. */
    void update() noexcept;

    /** The shape update() derives, for any drive and type: the chain follows a
        gliding drive or type with it sample by sample. */
    static Shape shapeFor (float drive, float type, float userGain) noexcept;

    /** The stage's output for x, blended with x by the settings' amount and then
        by mix (the plug-in's global dry/wet). gainScale multiplies the shaped
        signal: the chain glides a gain change with it, and it is exactly 1 at rest. */
    float processSample (float x, float mix, float gainScale = 1.0f) const noexcept
    {
        return processSample (x, mix, gainScale, settings->amount, shape);
    }

    /** The same for an amount and a shape that glide. */
    static float processSample (float x, float mix, float gainScale, float amount, const Shape& s) noexcept
    {
        const float driven = x * s.driveFactor;
        const float a = valueAt (*s.functionA, driven);
        const float b = valueAt (*s.functionB, driven);
        const float shaped = (s.shaperGain * gainScale) * (s.morph >= 1.0f ? b : (1.0f - s.morph) * a + s.morph * b);

        const float staged = amount >= 1.0f ? shaped : x * (1.0f - amount) + shaped * amount;

        return mix >= 1.0f ? staged : x * (1.0f - mix) + mix * staged;
    }

    const Shape& getShape() const noexcept { return shape; }
    float getDriveFactor() const noexcept { return shape.driveFactor; }
    float getShaperGain() const noexcept { return shape.shaperGain; }
    const DistortionFunction& getFunctionA() const noexcept { return *shape.functionA; }
    const DistortionFunction& getFunctionB() const noexcept { return *shape.functionB; }
    float getMorph() const noexcept { return shape.morph; }

    /** The linear output gain the settings' gain asks for (1 at 0 dB). */
    static float userGainFor (float gain) noexcept;

private:
    DistortionSettings* settings;
    Shape shape;
};
} // namespace Dovrel
