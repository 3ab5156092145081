/*
 * Scalar one-channel models of filtering, saturation and level following, for tests to compare
 * results against. FilterRunner, knee and Follower design nothing themselves: they read values
 * already held by the filter, distortion and envelope objects. FilterRunner and Follower carry
 * state between calls, so samples go in order and each channel needs its own object.
 */
#pragma once

#include <my_graphics_modules/my_graphics_modules.h>

#include <complex>

/** The engine's per-sample steps written out for one channel in plain float arithmetic, as
    references for the versions that run several channels or samples in lanes. */
namespace reference
{
    /** (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) × outputGain, written out directly. */
    inline std::complex<double> responseOf (const MyIIRCoefficients& c, double frequencyHz)
    {
        /* At a quarter of the sample rate (11025 Hz at 44100) the angle is -pi/2, so z^-1 is -i
           and z^-2 is -1. */
        const auto zInv = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequencyHz / c.sampleRate);
        return (c.b0 + c.b1 * zInv + c.b2 * zInv * zInv) / (1.0 + c.a1 * zInv + c.a2 * zInv * zInv) * c.outputGain;
    }

    /** A coefficient set designed as type. */
    inline MyIIRCoefficients designed (int type, double frequency, double Q, double gain = 1.0, double sampleRate = 44100.0)
    {
        MyIIRCoefficients c;
        c.type = type;
        c.frequency = frequency;
        c.Q = Q;
        c.gain = gain;
        c.sampleRate = sampleRate;
        c.calculateCoeff();
        return c;
    }

    /** The filter runners of one channel, with the float set of a prepared filter. */
    struct FilterRunner
    {
        static FilterRunner of (const MyIIRFilter2<float>& f)
        {
            /* Aggregate initialisation fills members in declaration order, so this list and the
               fields must stay in step. The histories are left out and start at zero. */
            return { f.filterType, f.b0, f.b1, f.b2, f.a1, f.a2, f.outputGain,
                     f.stage2B0, f.stage2B1, f.stage2B2, f.stage2A1, f.stage2A2 };
        }

        int type;
        float b0, b1, b2, a1, a2, gain;
        float sb0, sb1, sb2, sa1, sa2;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        float sx1 = 0, sx2 = 0, sy1 = 0, sy2 = 0;

        float process (float x)
        {
            switch (type)
            {
                case 13: { const float y = b0 * x - a1 * y1; y1 = y; return y; }
                case 14: { const float y = b0 * x + b1 * x1 - a1 * y1; x1 = x; y1 = y; return y; }
                /* Two filter steps per input, a zero and then x, keeping the second output. A
                   constant 1 enters as 0, 1, 0, 1 with mean 0.5, which the factor 2 brings back to
                   1. */
                case 1:  firstStage (0.0f); return 2.0f * firstStage (x);
                case 7:
                case 8:  firstStage (x); return firstStage (x);
                case 11:
                {
                    /* The gain is applied after each stage, so 0.5 scales the result by 0.25; the
                       second stage's history holds scaled input. */
                    const float v = firstStage (x) * gain;
                    const float y = sb0 * v + sb1 * sx1 + sb2 * sx2 - sa1 * sy1 - sa2 * sy2;
                    sx2 = sx1; sx1 = v; sy2 = sy1; sy1 = y;
                    return y * gain;
                }
                default: return firstStage (x) * gain;
            }
        }

        float firstStage (float in)
        {
            const float y = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            /* Older values move first; otherwise x2 and y2 would receive the new sample. */
            x2 = x1; x1 = in; y2 = y1; y1 = y;
            return y;
        }
    };

    /** The saturator's knee with expf. */
    inline float knee (const Distortion2<float>& d, float x)
    {
        auto v = d.inputGain * x * d.drive;

        if (v > d.positiveThreshold)
        {
            const float e = (v - d.positiveThreshold) * d.positiveSlope;
            /* This is tanh (e): 0 at the threshold, so the curve joins without a step, and about
               0.9993 at 4. Using 1 beyond that keeps large inputs from overflowing exp and giving
               infinity over infinity. */
            const float t = e > 4.0f ? 1.0f : (std::exp (2.0f * e) - 1.0f) / (std::exp (2.0f * e) + 1.0f);
            v = d.positiveThreshold + t * d.positiveRange;
        }

        if (v < -d.negativeThreshold)
        {
            const float e = (v + d.negativeThreshold) * d.negativeSlope;
            const float t = e < -4.0f ? -1.0f : (std::exp (2.0f * e) - 1.0f) / (std::exp (2.0f * e) + 1.0f);
            v = t * d.negativeRange - d.negativeThreshold;
        }

        return v * d.outputGain * d.postGain;
    }

    /** The peak and mean-square followers of one channel. */
    struct Follower
    {
        float level = 0.0f, release = 0.0f, meanSquare = 0.0f;

        void step (const Envelope& peak, const Envelope& rms, float x)
        {
            const float p = std::abs (x);

            if (level < p)
            {
                level = peak.attackCoeff * p + (1.0f - peak.attackCoeff) * level;
                release = peak.releaseStart;
            }
            else if (release < peak.releaseCoeff)
            {
                /* The coefficient is used before it grows. With start 0.001, acceleration 2 and
                   releaseCoeff 0.003, successive steps use 0.001, 0.002, then 0.003. A new attack
                   restarts this. */
                level = release * p + (1.0f - release) * level;
                release = release * peak.releaseAcceleration;
            }
            else
            {
                level = peak.releaseCoeff * p + (1.0f - peak.releaseCoeff) * level;
            }

            const float q = x * x;
            const float c = q <= meanSquare ? rms.releaseCoeff : rms.attackCoeff;
            meanSquare = c * q + (1.0f - c) * meanSquare;
        }
    };
}
