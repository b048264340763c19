#pragma once

namespace Dovrel
{
/** One distortion stage's controls, copied from the parameters once per block. */
struct DistortionSettings
{
    float amount = 0.0f; // dry/wet of the stage, 0 ... 1
    float drive = 0.0f;  // 0 ... 1, scales the input into the curve by 1 ... 5
    float type = 0.0f;   // 0 ... 1, position along the ordered curves
    float gain = 0.0f;   // -1 ... 1, output gain of -24 ... +24 dB
};
} // namespace Dovrel
