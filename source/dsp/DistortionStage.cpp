#include "dsp/DistortionStage.h"
#include "dsp/GainMath.h"
#include "parameters/ParameterTable.h"

#include <algorithm>
#include <cmath>

namespace Dovrel
{
void DistortionStage::update() noexcept
{
    shape = shapeFor (settings->drive, settings->type, userGainFor (settings->gain));
}

DistortionStage::Shape DistortionStage::shapeFor (float drive, float type, float userGain) noexcept
{
    // Out-of-range types end up on the first or last curve anyway; clamping first
    // also keeps NaN and huge values away from the int conversion.
    type = type >= 0.0f ? std::min (type, 1.0f) : 0.0f;

    // The blend reaches the upper curve after 6/7 of each step and then holds it,
    // so every curve has a stretch of the control where it sounds alone.
    Shape shape;
    const int index = (int) (type / oneFunctionNormalizedSpace);
    const auto morph = std::clamp (
        (float) totalNumDistortionFunctions * (type - (float) index * oneFunctionNormalizedSpace), 0.0f, 1.0f);
    shape.morph = morph;

    const int lastIndex = totalNumDistortionFunctions - 1;
    const int indexA = std::clamp (index, 0, lastIndex);
    const auto* functionA = allDistortionFunctions[(size_t) indexA];
    const auto* functionB = allDistortionFunctions[(size_t) std::min (indexA + 1, lastIndex)];
    shape.functionA = functionA;
    shape.functionB = functionB;

    const auto driveFactor = 1.0f + 4.0f * drive;
    shape.driveFactor = driveFactor;

    const bool onlyB = morph >= 1.0f;
    const float gainAtMinDrive = onlyB ? functionB->gainAtMinDrive
                                       : (1.0f - morph) * functionA->gainAtMinDrive + morph * functionB->gainAtMinDrive;
    const float gainAtMaxDrive = onlyB ? functionB->gainAtMaxDrive
                                       : (1.0f - morph) * functionA->gainAtMaxDrive + morph * functionB->gainAtMaxDrive;

    // 0 at drive 0 and 1 at drive 1: 5 * drive / (1 + 4 * drive).
    const float driveWeight = 1.0f - ((5.0f / driveFactor - 1.0f) * 0.25f);

    shape.shaperGain =
        userGain *
        (driveWeight >= 1.0f ? gainAtMaxDrive : (1.0f - driveWeight) * gainAtMinDrive + driveWeight * gainAtMaxDrive);
    return shape;
}

float DistortionStage::userGainFor (float gain) noexcept
{
    // The gain parameters are symmetric: their real value at −1 is the lowest.
    const float attenuation = gainForDecibels (describe (ParameterIndex::preGain).displayMin * std::abs (gain));
    return gain >= 0.0f ? 1.0f / attenuation : attenuation;
}
} // namespace Dovrel
