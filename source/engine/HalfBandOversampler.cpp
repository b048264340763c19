#include "engine/HalfBandOversampler.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Dovrel
{
namespace
{
    /** Keeps the last `length` samples of a history buffer that holds `length` older
        ones followed by the `appended` of this block. */
    void keepHistory (float* history, int length, int appended) noexcept
    {
        std::memmove (history, history + appended, (size_t) length * sizeof (float));
    }
} // namespace

//==============================================================================
void HalfBandOversampler::HalfBand::design (float transitionWidth, float attenuationDb)
{
    // JUCE's own design with the same arguments, so the taps are the same floats.
    const auto coefficients =
        juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, attenuationDb);
    const auto* fir = coefficients->getRawCoefficients();
    const auto length = (int) coefficients->coefficients.size();

    // 4 * half + 3 taps: every other one zero but the centre, at 2 * half + 1.
    jassert (length % 4 == 3);
    half = (length - 3) / 4;
    order = (int) coefficients->getFilterOrder();
    centre = fir[2 * half + 1];
    taps.resize ((size_t) half + 1);
    for (int p = 0; p <= half; ++p)
        taps[(size_t) p] = fir[2 * p];
}

void HalfBandOversampler::Stage::prepare (int index, int channels, int maxInput)
{
    const auto& settings = stageSettings[(size_t) index];
    up.design (settings.widthUp, settings.attenuationUp);
    down.design (settings.widthDown, settings.attenuationDown);

    // The downsampler's odd input reaches only its centre tap, half + 1 samples back.
    upStride = up.span() + maxInput;
    evenStride = down.span() + maxInput;
    oddStride = down.half + 1 + maxInput;
    outputStride = 2 * maxInput;

    upHistory.assign ((size_t) (channels * upStride), 0.0f);
    evenHistory.assign ((size_t) (channels * evenStride), 0.0f);
    oddHistory.assign ((size_t) (channels * oddStride), 0.0f);
    output.assign ((size_t) (channels * outputStride), 0.0f);
}

void HalfBandOversampler::Stage::clear() noexcept
{
    for (auto* v : {&upHistory, &evenHistory, &oddHistory, &output})
        std::fill (v->begin(), v->end(), 0.0f);
}

// Output 2i is the folded sum over the history, output 2i + 1 the centre tap alone.
void HalfBandOversampler::Stage::upsample (const HalfBandKernels& kernels, int channel, const float* input,
                                           int numInput) noexcept
{
    auto* history = upHistory.data() + channel * upStride;
    auto* fresh = history + up.span();

    // JUCE doubles the input (the zeros in between halve the level) before the taps.
    for (int i = 0; i < numInput; ++i)
        fresh[i] = 2 * input[i];

    kernels.upsample (history, up.taps.data(), up.half, up.centre, numInput, outputOf (channel));
    keepHistory (history, up.span(), numInput);
}

// Only the even outputs are kept: the folded sum over the even inputs plus the
// centre tap on the odd input.
void HalfBandOversampler::Stage::downsample (const HalfBandKernels& kernels, int channel, float* destination,
                                             int numOutput) noexcept
{
    auto* even = evenHistory.data() + channel * evenStride;
    auto* odd = oddHistory.data() + channel * oddStride;
    const auto oddSpan = down.half + 1;
    const auto* in = outputOf (channel);

    auto* freshEven = even + down.span();
    auto* freshOdd = odd + oddSpan;
    for (int i = 0; i < numOutput; ++i)
    {
        freshEven[i] = in[2 * i];
        freshOdd[i] = in[2 * i + 1];
    }

    kernels.downsample (even, odd, down.taps.data(), down.half, down.centre, numOutput, destination);
    keepHistory (even, down.span(), numOutput);
    keepHistory (odd, oddSpan, numOutput);
}

//==============================================================================
void HalfBandOversampler::prepare (int channels, int stageCount, int maxBlock)
{
    jassert (stageCount >= 1 && stageCount <= maxStages);
    numChannels = std::max (0, channels);
    numStages = juce::jlimit (1, maxStages, stageCount);
    maxHostBlock = std::max (1, maxBlock);

    // As juce::dsp::Oversampling sums it: each stage's filter orders halved, in the
    // samples of its own input rate, in float.
    latency = 0.0f;
    for (int s = 0; s < numStages; ++s)
    {
        auto& stage = stages[(size_t) s];
        stage.prepare (s, numChannels, maxHostBlock << s);
        latency += (float) (stage.up.order + stage.down.order) * 0.5f / (float) (2 << s);
    }

    for (auto s = (size_t) numStages; s < stages.size(); ++s)
        stages[s] = {};

    auto& last = stages[(size_t) numStages - 1];
    lastStageChannels.resize ((size_t) numChannels);
    for (int c = 0; c < numChannels; ++c)
        lastStageChannels[(size_t) c] = last.outputOf (c);
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
        stage.clear();
}

juce::dsp::AudioBlock<float>
HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    if (maxHostBlock == 0)
        return {};

    jassert (input.getNumSamples() <= (size_t) maxHostBlock && input.getNumChannels() <= (size_t) numChannels);
    const auto channels = (int) std::min (input.getNumChannels(), (size_t) numChannels);
    auto count = (int) std::min (input.getNumSamples(), (size_t) maxHostBlock);

    for (int s = 0; s < numStages; ++s)
    {
        auto& stage = stages[(size_t) s];
        for (int c = 0; c < channels; ++c)
            stage.upsample (kernels, c,
                            s == 0 ? input.getChannelPointer ((size_t) c) : stages[(size_t) s - 1].outputOf (c), count);
        count *= 2;
    }

    return {lastStageChannels.data(), (size_t) numChannels, (size_t) count};
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    if (maxHostBlock == 0)
        return;

    jassert (output.getNumSamples() <= (size_t) maxHostBlock && output.getNumChannels() <= (size_t) numChannels);
    const auto channels = (int) std::min (output.getNumChannels(), (size_t) numChannels);
    const auto count = (int) std::min (output.getNumSamples(), (size_t) maxHostBlock);

    for (int s = numStages - 1; s >= 0; --s)
    {
        auto& stage = stages[(size_t) s];
        for (int c = 0; c < channels; ++c)
            stage.downsample (kernels, c,
                              s == 0 ? output.getChannelPointer ((size_t) c) : stages[(size_t) s - 1].outputOf (c),
                              count << s);
    }
}
} // namespace Dovrel
