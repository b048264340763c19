#pragma once

#include <juce_dsp/juce_dsp.h>

#include <complex>
#include <memory>
#include <vector>

namespace OV
{
/** Streams samples one at a time through a fixed impulse response of up to
    fftSize / 2 taps, using block-wise FFT convolution with overlap-add.

    Each block of blockSize (= fftSize / 2) inputs is zero-padded to fftSize, so a
    full-length impulse response convolves without circular wrap-around. The output
    lags the true convolution by exactly blockSize samples.

    All work after construction is allocation-free; the transforms arrive as one
    burst per block. The fields are public so that the owner can fill the impulse
    response in place.
*/
class Convolver
{
public:
    /** fftSize must be a power of two of at least 2. Allocates. */
    explicit Convolver (int fftSize);

    Convolver (Convolver&&) noexcept = default;
    Convolver& operator= (Convolver&&) noexcept = default;

    /** Silences the convolver: input and output rings and the frame position, so
        that nothing it held comes out again. Keeps the impulse response. */
    void reset() noexcept;

    /** Consumes one input sample and returns one output sample. */
    float process (float x) noexcept;

    /** Replaces the impulse response. Taps beyond blockSize are ignored, since they
        would wrap around. The rings are left alone, so tails already computed with
        the old response keep decaying; the new one applies from the next block. */
    void loadImpulseResponse (const float* taps, int numTaps) noexcept;

    std::unique_ptr<juce::dsp::FFT> fft;
    int fftSize;
    std::vector<std::complex<float>> frameBuffer;
    std::vector<std::complex<float>> frameSpectrum;
    std::vector<std::complex<float>> resultBuffer;
    std::vector<float> inputRing;
    std::vector<float> outputRing;
    int inputWriteIndex = 0, accumulateIndex = 0, outputReadIndex = 0;
    int ringSize;
    int inputCount = 0;
    std::unique_ptr<juce::dsp::FFT> irFft;
    std::vector<std::complex<float>> irTimeDomain;
    std::vector<std::complex<float>> irSpectrum;
    int blockPosition = 0;
    int blockSize;
    int irLength;

private:
    /** Appends one sample to the input ring; returns true when that completed a frame. */
    bool pushInput (float value) noexcept;
    void transformFrame () noexcept;
    void convolveFrame () noexcept;
};
} // namespace OV
