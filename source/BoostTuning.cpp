/*
 * Turns one boost, frequency and sample rate into filter tunings and band gains: the gains first,
 * then corners divided by those gains, and last each frequency passed through the filters' guard.
 */
#include "BoostTuning.h"

namespace
{
    BoostTuning::Frequency frequencyFor (float requestedHz, double sampleRate)
    {
        // The guard is the filters' own, on a scratch set at the rate.
        MyIIRCoefficients scratch;
        scratch.sampleRate = sampleRate;

        if (scratch.setFrequencyGuarded (requestedHz))
            return { requestedHz, scratch.frequency };

        return { requestedHz, std::nullopt };
    }
}

BoostTuning BoostTuning::compute (double boostDb, double frequencyHz, double sampleRate)
{
    BoostTuning t {};

    // A NaN boost fails the comparison and becomes 0, which the next line lifts to 0.01.
    const auto q = boostDb > -100.0 ? (float) (std::pow (10.0, 0.05 * boostDb) * 0.707) : 0.0f;
    t.resonanceQ = (std::isnan (q) || q < 0.01f) ? 0.01 : (double) q;

    t.boostGain = boostDb > -100.0 ? (float) (std::pow (10.0, boostDb / 20.0) - 1.0) : -1.0f;
    t.boostCorner = t.boostGain > 0.01f ? (float) (frequencyHz / (double) t.boostGain) : 20000.0f;

    t.cutGain = boostDb < 100.0 ? (float) (std::pow (10.0, -boostDb / 20.0) - 1.0) : -1.0f;
    // The cut gain is negative under boost, so -1.8 makes the corner positive: 20 dB at 90 Hz
    // gives -0.9 and 180 Hz.
    t.cutCorner = -t.cutGain > 0.01f ? (float) (-1.8 * frequencyHz / (double) t.cutGain) : 20000.0f;

    const auto f = (float) frequencyHz;
    t.highPass = frequencyFor (f, sampleRate);
    t.comboHighPass = frequencyFor (f * 0.5f, sampleRate);
    t.analogLowPass = frequencyFor (f, sampleRate);
    t.boostLowPass = frequencyFor (t.boostCorner * 3.0f, sampleRate);
    t.cutLowPass = frequencyFor (t.cutCorner * 4.0f, sampleRate);
    return t;
}
