#pragma once

namespace Dovrel
{
/** The per-block settings of one band. The block processing chain writes them and
    the band's DynamicsProcessor reads them through a pointer. */
struct BandSettings
{
    float thresholdBottom = 0.0f; // dB, -80 ... 0
    float thresholdTop = 0.0f;    // dB, -80 ... 0
    bool expansion = false;
    bool solo = false;
    bool anySoloActive = false; // at least one of the three bands is soloed
    bool bypass = false;
    float detectorGainDb = 1.0f; // gain before detection and processing, before depth scales it
    float outputOffsetDb = 1.0f; // fixed output offset, before depth scales it
    float depth = 1.0f;          // 0 ... 1
    float gain = 0.0f;           // band gain parameter, -1 ... 1
    float gainLinear = 1.0f;     // 10^(24 * gain / 20)
};
} // namespace Dovrel
