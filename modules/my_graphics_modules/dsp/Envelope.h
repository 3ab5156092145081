#pragma once

/**
    Per-channel level follower state behind the peak and RMS meters: attack and release
    coefficients, an accelerating release and one level per channel. The owner runs the
    per-sample step itself:

        rising (level < p):      level = attackCoeff·p + (1 − attackCoeff)·level, releaseNow = releaseStart
        falling, accelerating:   level = releaseNow·p + (1 − releaseNow)·level, releaseNow ×= releaseAcceleration
                                 (while releaseNow < releaseCoeff)
        falling:                 level = releaseCoeff·p + (1 − releaseCoeff)·level

    Audio thread only, apart from configuration while processing is stopped.
*/
class Envelope
{
public:
    Envelope();

    /** Resets the rate to 44100 Hz, then sets both times (ms) and clears the levels. */
    void setCoeff (float newAttackMs, float newReleaseMs);

    /** Recomputes the coefficients for a new rate (at least 1 Hz) and clears the levels. */
    void setSampleRate (double newSampleRate);

    /** Restarts a channel from silence when its level or release is no longer finite (after a NaN
        or infinite input), so that one bad sample does not hold the meter for ever. */
    void resetChannelUnlessFinite (size_t channel) noexcept;

    double sampleRate = 44100.0;
    int numChannels = 1;                   // 1 to 16
    float attackCoeff = 1.0f, attackMs = 0.00001f;
    float releaseCoeff = 1.0f, releaseMs = 0.00001f;
    float releaseStart = 0.015625f;        // releaseCoeff / 64
    float releaseAcceleration = 1.0f;      // 2 + a1 of the smoother (about 1.00057 at 44100 Hz)
    std::vector<float> releaseNow;         // per channel: the current release coefficient
    std::vector<float> levels;             // per channel

    /** One-pole low-pass at 4 Hz; only its a1 is used, for releaseAcceleration. */
    MyIIRFilter smoother;

private:
    void restartRelease();
    void updateAcceleration();

    JUCE_DECLARE_NON_COPYABLE (Envelope)
};
