#pragma once

#include <my_graphics_modules/my_graphics_modules.h>

#include <optional>

/**
    The Boost and Frequency tuning rule, in one place: from the boost (dB), the frequency (Hz) and
    the sample rate to every filter setting and band gain that follows from them.

    - The Classic high-pass resonates more with more boost: Q = 0.707 × 10^(B/20) (rounded to single
      precision, at least 0.01): 0.707 at 0 dB, 1.257 at 5 dB, 11.205 at 24 dB.
    - The boost band adds (10^(B/20) − 1) × LP1, cornered at 3 f / (10^(B/20) − 1); the cut band
      adds (10^(−B/20) − 1) × LP2, cornered at 7.2 f / (1 − 10^(−B/20)). Without a band gain (at
      most 0.01) its corner base is 20 kHz, so its low-pass is asked for 60 kHz (boost) or 80 kHz
      (cut), which the filters' guard rejects at rates up to 120 kHz and 160 kHz: that filter then
      keeps its previous tuning, and its band adds nothing anyway.
    - The combo high-pass sits at f / 2, the Analog low-pass at f.

    Every frequency goes to a filter through its guard (above 0.01 Hz and below half the set's rate,
    limited to 0.499 × rate); a rejected one leaves the filter as it was.
*/
struct BoostTuning
{
    /** One filter's frequency: as asked for (single precision), and what a running coefficient set
        at the sample rate is tuned to, or nothing when the guard keeps its previous tuning. */
    struct Frequency
    {
        float requestedHz;
        std::optional<double> tunedHz;
    };

    double resonanceQ;                  // of the Classic high-pass
    float boostGain, cutGain;           // linear gains of the two Passive bands
    float boostCorner, cutCorner;       // corner bases of the two bands (Hz)

    Frequency highPass, comboHighPass, analogLowPass, boostLowPass, cutLowPass;

    /** The tuning for a boost in dB, a frequency in Hz and a sample rate; a pure function. */
    static BoostTuning compute (double boostDb, double frequencyHz, double sampleRate);
};
