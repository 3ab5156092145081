#pragma once

/**
    The attack/release envelope of the piano voices: a one-pole step toward a target level, with
    its own coefficient for rising (attack) and for falling (release).

    The coefficients are 1 - e^(-1000 / (ms × sampleRate)), or exactly 1 for a time below
    0.0001 ms (the level then reaches its target in one sample). updateCoefficients computes
    fresh ones; the voice copies them into the current ones when it changes its timing.
*/
class MyVoiceEnvelope
{
public:
    /** Takes the sample rate (an unusable one, see MySampleRates, keeps the previous), one level
        per channel, fresh coefficients in use; levels at 0. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Fresh coefficients from attackMs, releaseMs and the sample rate; the current ones stay. */
    void updateCoefficients() noexcept;

    /** The fresh coefficients become the ones in use. */
    void useFreshCoefficients() noexcept
    {
        currentAttackCoeff = attackCoeff;
        currentReleaseCoeff = releaseCoeff;
    }

    /** One sample toward target on channel 0's level; the release coefficient while the level is
        at or above the target, the attack coefficient below it. */
    float nextLevel (float target) noexcept
    {
        const auto c = levels[0] >= target ? currentReleaseCoeff : currentAttackCoeff;
        const auto level = (1.0f - c) * levels[0] + c * target;
        levels[0] = level;
        output = level;
        return level;
    }

    void setAllLevels (float level) noexcept   { std::fill (levels.begin(), levels.end(), level); }

    /** 1 - e^(-1000 / (ms × rate)), and 1 for times below 0.0001 ms (or NaN). */
    static float coefficientFor (float ms, double rate) noexcept;

    double sampleRate = 44100.0;
    float attackMs = 1.0f, releaseMs = 100.0f;
    float currentAttackCoeff = 1.0f, currentReleaseCoeff = 1.0f;
    float attackCoeff = 1.0f, releaseCoeff = 1.0f;
    float output = 0.0f;
    std::vector<float> levels = std::vector<float> (1, 0.0f);   // one per channel; the voices use entry 0
};
