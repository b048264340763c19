#include "Convolver.h"

namespace OV
{
namespace
{
    int log2OfPowerOfTwo (int size)
    {
        int order = 0;
        while ((1 << order) < size)
            ++order;
        return order;
    }
} // namespace

Convolver::Convolver (int size)
    : fft (std::make_unique<juce::dsp::FFT> (log2OfPowerOfTwo (size))),
      fftSize (1 << log2OfPowerOfTwo (size)),
      frameBuffer ((size_t) fftSize),
      frameSpectrum ((size_t) fftSize),
      resultBuffer ((size_t) fftSize),
      inputRing ((size_t) fftSize, 0.0f),
      outputRing ((size_t) fftSize, 0.0f),
      ringSize (size),
      irFft (std::make_unique<juce::dsp::FFT> (log2OfPowerOfTwo (size))),
      irTimeDomain ((size_t) fftSize),
      irSpectrum ((size_t) fftSize),
      blockSize (size / 2),
      irLength (size)
{
}

void Convolver::reset() noexcept
{
    std::fill (inputRing.begin(), inputRing.end(), 0.0f);
    std::fill (outputRing.begin(), outputRing.end(), 0.0f);
    inputWriteIndex = accumulateIndex = outputReadIndex = 0;
    inputCount = 0;
    blockPosition = 0;
}

float Convolver::process (float x) noexcept
{
    if (blockPosition == blockSize)
    {
        // Pad the block just completed with zeros; in steady state the last zero
        // completes a frame of one block of input followed by one block of silence.
        bool frameCompleted = false;

        for (int i = 0; i < blockSize; ++i)
            frameCompleted = pushInput (0.0f);

        if (frameCompleted)
            convolveFrame ();

        blockPosition = 0;
    }

    ++blockPosition;

    auto& slot = outputRing[(size_t) outputReadIndex];
    const auto y = slot;
    slot = 0.0f;

    if (++outputReadIndex == ringSize)
        outputReadIndex = 0;

    pushInput (x);
    return y;
}

void Convolver::loadImpulseResponse (const float* taps, int numTaps) noexcept
{
    std::fill (irTimeDomain.begin (), irTimeDomain.end (), std::complex<float>{});

    for (int i = 0; i < std::min (numTaps, blockSize); ++i)
        irTimeDomain[(size_t) i] = {taps[i], 0.0f};

    irFft->perform (irTimeDomain.data (), irSpectrum.data (), false);
}

bool Convolver::pushInput (float value) noexcept
{
    inputRing[(size_t) inputWriteIndex] = value;

    if (++inputWriteIndex == ringSize)
        inputWriteIndex = 0;

    if (++inputCount < ringSize)
        return false;

    transformFrame ();
    return true;
}

void Convolver::transformFrame () noexcept
{
    for (int i = 0; i < ringSize; ++i)
        frameBuffer[(size_t) i] = {inputRing[(size_t) i], 0.0f};

    fft->perform (frameBuffer.data (), frameSpectrum.data (), false);
    inputCount = 0;
}

void Convolver::convolveFrame () noexcept
{
    const auto numBins = std::min (irLength, fftSize);

    for (int k = 0; k < numBins; ++k)
    {
        const auto a = frameSpectrum[(size_t) k];
        const auto b = irSpectrum[(size_t) k];
        frameSpectrum[(size_t) k] = {a.real () * b.real () - a.imag () * b.imag (),
                                     a.real () * b.imag () + a.imag () * b.real ()};
    }

    fft->perform (frameSpectrum.data (), resultBuffer.data (), true);

    // The result overlaps the tail of the previous frame, which is still in the ring.
    accumulateIndex = outputReadIndex;

    auto position = accumulateIndex;

    for (int j = 0; j < fftSize; ++j)
    {
        outputRing[(size_t) position] += resultBuffer[(size_t) j].real ();

        if (++position == ringSize)
            position = 0;
    }
}
} // namespace OV
