#pragma once

#include "DSP/EnvelopeDetector.h"

#include <cmath>
#include <limits>

/** The time constant of a detector as its step response shows it, in samples: when a
    rising step has covered 63.2 % (attack), or a falling one has 36.8 % left (release),
    interpolated between the two samples around the crossing. Measured on a copy, on
    the linear envelope, so that neither the detector nor its modes matter. */
inline double measuredTimeConstant (OV::EnvelopeDetector detector, bool attack)
{
    detector.rms = false;
    detector.outputDecibels = false;
    detector.envelope = attack ? 0.0f : 1.0f;
    const auto input = attack ? 1.0f : 0.0f;
    const auto remaining = [&] { return (double) std::abs (detector.envelope - input); };

    auto before = 1.0;
    for (int n = 1; n < 10'000'000; ++n)
    {
        detector.advance (input);
        if (remaining() <= 0.368)
            return n - 1 + (before - 0.368) / (before - remaining());
        before = remaining();
    }
    return std::numeric_limits<double>::infinity();
}

/** How far a measured time constant of so many samples may lie from the one asked for: a
    sample, plus what a float coefficient this close to 1 cannot resolve (1 - c moves in
    steps of 2^-24, so a time of T samples is held to about T^2 / 2^25 of it). */
inline double timeConstantTolerance (double samples)
{
    return 1.0 + samples * samples / 16777216.0;
}
