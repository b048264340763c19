#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Stereo material that behaves like a mix rather than a test tone: kick, snare
    and hi-hat transients, a bass line, chords spread across the stereo field and a
    little noise, arranged in sections so that the level moves the way music does.

    The same arguments always give the same samples. Peaks sit at -6 dBFS and the
    RMS level between -20 and -14 dBFS, so dynamics processors have real work to do.
*/
juce::AudioBuffer<float> makeMusicLikeSignal (double sampleRate, double seconds);
