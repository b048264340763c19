/*
 * Runs the three bands' dynamics for one or two channels as SIMD lanes in a single kernel call. It
 * copies each processor's settings, gain-computer values and detector envelope into one job,
 * optionally with glide start values and per-sample steps. It then runs the kernel over the frames
 * and copies the updated envelopes back into the detectors. Per-lane peaks are finally reduced to
 * a highest input and output level per band.
 */
#include "engine/DynamicsLanes.h"

namespace Dovrel
{
DynamicsLanes::Peaks DynamicsLanes::process (const LaneKernels& kernels,
                                             const std::array<DynamicsProcessor*, 3>& processors, int firstChannel,
                                             bool withRight, BandFrame* frames, int numSamples, const float* mix,
                                             const std::array<const float*, 3>& gainScale, const Glide* glide) noexcept
{
    LaneKernels::DynamicsJob job{};
    // Records which lanes have a real detector, so that only those get their envelope written back
    // after the kernel.
    std::array<OV::EnvelopeDetector*, 8> detectors{};

    // Lanes without a processor channel (the right lanes of a single channel, and the
    // two unused ones) are silenced.
    job.silenced.fill (1.0f);

    for (int band = 0; band < 3; ++band)
        for (int c = 0; c < (withRight ? 2 : 1); ++c)
        {
            auto* processor = processors[(size_t) band];
            const auto channel = (size_t) (firstChannel + c);
            // A channel the processor does not have leaves its lane silenced with no detector, so
            // its state is neither read nor written.
            if ((int) channel >= processor->getNumChannels())
                continue;

            const auto lane = (size_t) BandFrame::laneOf (band, c);
            const auto& settings = processor->getSettings();
            auto& detector = processor->detector ((int) channel);
            detectors[lane] = &detector;

            // A glide supplies one set of start values per band, used by both channels; without
            // one, each channel reads its own configured values.
            const auto values =
                glide != nullptr ? glide->start[(size_t) band] : processor->configuredValues ((int) channel);
            job.inputGain[lane] = values.inputGain;
            job.attack[lane] = values.attack;
            job.release[lane] = values.release;
            // The envelope carries on from the previous block, so the lanes and the per-sample
            // path can alternate on the same detector.
            job.envelope[lane] = detector.envelope;
            job.thresholdBottom[lane] = values.thresholdBottom;
            job.thresholdTop[lane] = values.thresholdTop;
            job.slopeBottom[lane] = values.slopeBottom;
            job.slopeTop[lane] = values.slopeTop;
            job.outputOffsetDb[lane] = values.outputOffsetDb;
            job.bandGainDb[lane] = processor->derived().bandGainDb;
            job.linearGain[lane] = settings.gainLinear;
            job.outputGain[lane] = values.outputGain;

            if (glide != nullptr)
            {
                const auto& step = glide->step[(size_t) band];
                job.inputGainStep[lane] = step.inputGain;
                job.attackStep[lane] = step.attack;
                job.releaseStep[lane] = step.release;
                job.thresholdBottomStep[lane] = step.thresholdBottom;
                job.thresholdTopStep[lane] = step.thresholdTop;
                job.slopeBottomStep[lane] = step.slopeBottom;
                job.slopeTopStep[lane] = step.slopeTop;
                job.outputOffsetDbStep[lane] = step.outputOffsetDb;
                job.outputGainStep[lane] = step.outputGain;
            }
            // A lane is muted when some band is soloed and this one is not; with no solo it is 0.
            job.silenced[lane] = settings.anySoloActive && !settings.solo ? 1.0f : 0.0f;
            job.bypassed[lane] = settings.bypass ? 1.0f : 0.0f;
        }

    job.gliding = glide != nullptr;
    kernels.dynamics (job, frames, numSamples, mix, gainScale);

    // The kernel has advanced the envelopes in the job; without this the next block would restart
    // from the old values.
    for (size_t lane = 0; lane < 8; ++lane)
        if (detectors[lane] != nullptr)
            detectors[lane]->envelope = job.envelope[lane];

    Peaks peaks;
    // Band b's peak is the higher of lanes 2b and 2b + 1.
    for (size_t band = 0; band < 3; ++band)
    {
        peaks.input[band] = std::max (job.peakInput[2 * band], job.peakInput[2 * band + 1]);
        peaks.output[band] = std::max (job.peakOutput[2 * band], job.peakOutput[2 * band + 1]);
    }
    return peaks;
}
} // namespace Dovrel
