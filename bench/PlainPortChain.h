#pragma once

/*
    The block as the plain scalar program a careful engineer writes for speed without SIMD: one
    pass over the block with both channels in the same loop, the filters' and followers' state and
    the coefficients in locals through the pass, and no work for a stage that changes nothing (an
    input gain of 1, a band gain of 0, the dry signal at Mix 100 %): the pass is compiled for each
    combination of the gain and dry stages and picked once per block. The knee, which has no
    state, runs in a pass of its own ahead of the main one: inline, its call to std::exp would make
    the compiler keep the main pass's state in memory across every call (no SSE register survives
    a call). The followers' and the knee's choices are written as ternaries, which GCC compiles to
    branches; selects through integer masks measured slower. Stereo, and Mid (the mid signal
    through the chain, the side passing). Coefficients and settings are copied from a tuned
    processor.
*/

#include "SignalChainSetup.h"

#include <cstring>

namespace SignalChainBench
{
    class PlainPortChain
    {
    public:
        /** The knee's exponential: std::exp, as the chain is defined, or the processor's own
            approximation (within a few ulp of it), with which the output is the processor's bit
            for bit. */
        enum class Exponential { standard, processors };

        explicit PlainPortChain (const Configuration& c, Exponential e = Exponential::standard)
            : mode (c.mode), analog (c.analog), midSide (c.channelMode != 0), exponential (e)
        {
            const auto tuned = makeProcessor (c);

            const auto take = [] (const MyIIRFilter2<float>& f)
            {
                const auto& k = f.coefficients;
                return Biquad { (float) k.b0, (float) k.b1, (float) k.b2, (float) k.a1, (float) k.a2, (float) k.outputGain };
            };

            auto& k = coefficients;
            k.highPass = take (tuned->resonantHighPass);
            k.lowPass = take (tuned->analogLowPass);
            k.boost = take (tuned->boostLowPass);
            k.cut = take (tuned->cutLowPass);
            k.combo = take (tuned->comboHighPass);

            const auto& d = tuned->saturator;
            knee = { d.inputGain, d.drive, d.positiveThreshold, d.positiveSlope, d.positiveRange,
                     d.negativeThreshold, d.negativeSlope, d.negativeRange, d.outputGain, d.postGain };

            const auto& peak = tuned->peakEnvelope;
            const auto& rms = tuned->rmsEnvelope;
            k.meters = { peak.attackCoeff, 1.0f - peak.attackCoeff, peak.releaseCoeff,
                         std::min (peak.releaseStart, peak.releaseCoeff), peak.releaseAcceleration,
                         rms.attackCoeff, 1.0f - rms.attackCoeff, rms.releaseCoeff, 1.0f - rms.releaseCoeff };

            for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
                channels[ch].meter = { peak.levels[ch], std::min (peak.releaseNow[ch], peak.releaseCoeff), rms.levels[ch] };

            boostGain = tuned->boostGain;
            cutGain = tuned->cutGain;
            mix = tuned->mix;
            previousGain = (float) tuned->previousInputGain;
            gain = (float) tuned->inputGain.load();
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            const juce::ScopedNoDenormals noDenormals;
            jassert (buffer.getNumSamples() <= blockSize);

            // The framework's gain ramp: a constant gain of 1 changes nothing and one of 0 clears;
            // a ramp starts at the old gain and steps by (new − old) / n.
            Block b;
            b.numSamples = buffer.getNumSamples();
            b.startGain = previousGain;
            b.gainStep = previousGain != gain ? (gain - previousGain) / (float) b.numSamples : 0.0f;
            b.gainApplies = previousGain != gain || gain != 1.0f;
            b.gainClears = previousGain == gain && gain == 0.0f;
            previousGain = gain;

            b.boostGain = boostGain;
            b.cutGain = cutGain;
            b.addsBoost = boostGain != 0.0f;
            b.addsCut = cutGain != 0.0f;
            b.mix = mix;
            b.dryLevel = 1.0f - mix;
            b.mixesDry = mix != 1.0f;
            b.wetIsSilent = mix == 0.0f;

            auto* const left = buffer.getWritePointer (0);
            auto* const right = buffer.getWritePointer (1);

            if (analog)
            {
                if (exponential == Exponential::standard)
                    kneePass<standardExp> (left, right, b);
                else
                    kneePass<processorsExp> (left, right, b);
            }

            switch (mode * 2 + (analog ? 1 : 0))
            {
                case 0:  runWithStages<0, false> (left, right, b); break;
                case 1:  runWithStages<0, true> (left, right, b); break;
                case 2:  runWithStages<1, false> (left, right, b); break;
                case 3:  runWithStages<1, true> (left, right, b); break;
                case 4:  runWithStages<2, false> (left, right, b); break;
                default: runWithStages<2, true> (left, right, b); break;
            }

            for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
            {
                meterValues.peak[ch] = channels[ch].meter.level;
                meterValues.rms[ch] = std::sqrt (channels[ch].meter.meanSquare);
            }
        }

        MeterValues meterValues;

    private:
        struct Biquad { float b0, b1, b2, a1, a2, outputGain; };

        struct Knee
        {
            float inputGain, drive, positiveThreshold, positiveSlope, positiveRange;
            float negativeThreshold, negativeSlope, negativeRange, outputGain, postGain;
        };

        struct MeterCoefficients
        {
            float peakAttack, peakAttackComplement, peakRelease, peakReleaseStart, peakAcceleration;
            float rmsAttack, rmsAttackComplement, rmsRelease, rmsReleaseComplement;
        };

        struct Coefficients
        {
            Biquad highPass, lowPass, boost, cut, combo;
            MeterCoefficients meters;
        };

        struct BiquadState { float x1 = 0, x2 = 0, y1 = 0, y2 = 0; };

        // The peak follower's release coefficient is kept at most at its final value: from there
        // on the follower steps with the final value, as it does once the release has reached it.
        struct Follower { float level = 0, release = 0, meanSquare = 0; };

        struct ChannelState
        {
            BiquadState highPass, lowPass;
            float boostY1 = 0, cutY1 = 0, comboX1 = 0, comboY1 = 0;
            Follower meter;
        };

        struct Block
        {
            int numSamples;
            float startGain, gainStep;
            bool gainApplies, gainClears;
            float boostGain, cutGain;
            bool addsBoost, addsCut;
            float mix, dryLevel;
            bool mixesDry, wetIsSilent;
        };

        static forcedinline float biquad (float in, const Biquad& k, BiquadState& s) noexcept
        {
            const auto y = k.b0 * in + k.b1 * s.x1 + k.b2 * s.x2 - k.a1 * s.y1 - k.a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = in;
            s.y2 = s.y1;
            s.y1 = y;
            return y * k.outputGain;
        }

        static forcedinline float onePoleLowPass (float in, const Biquad& k, float& y1) noexcept
        {
            y1 = k.b0 * in - k.a1 * y1;
            return y1;
        }

        static forcedinline float onePoleHighPass (float in, const Biquad& k, float& x1, float& y1) noexcept
        {
            y1 = k.b0 * in + k.b1 * x1 - k.a1 * y1;
            x1 = in;
            return y1;
        }

        static float standardExp (float x) noexcept   { return std::exp (x); }

        /** The processor's exponential in plain scalar code: the argument reduced by n ln 2 (ln 2
            in two parts), a polynomial of degree 6 for the rest, then the exponent n put in. */
        static float processorsExp (float x) noexcept
        {
            x = std::min (std::max (x, -87.3f), 88.3f);

            // Rounded to the nearest integer (ties to even) by adding and taking away 1.5 × 2^23.
            const auto n = (x * 1.44269504088896341f + 12582912.0f) - 12582912.0f;
            const auto r = (x - n * 0.693359375f) - n * -2.12194440e-4f;

            auto p = 1.9875691500e-4f;
            p = p * r + 1.3981999507e-3f;
            p = p * r + 8.3334519073e-3f;
            p = p * r + 4.1665795894e-2f;
            p = p * r + 1.6666665459e-1f;
            p = p * r + 5.0000001201e-1f;
            p = (p * (r * r) + r) + 1.0f;

            const auto bits = (std::uint32_t) ((std::int32_t) n + 127) << 23;
            float scale;
            std::memcpy (&scale, &bits, sizeof (scale));
            return p * scale;
        }

        /** With the thresholds and ranges at or above zero a sample bends on one side at most, so
            one exponential serves: of 2d above the knee, of 2e below it, of 0 between. */
        template <float (*exp) (float)>
        static forcedinline float kneeOf (float x, const Knee& k) noexcept
        {
            const auto v = k.inputGain * x * k.drive;
            const auto d = (v - k.positiveThreshold) * k.positiveSlope;
            const auto e = (v + k.negativeThreshold) * k.negativeSlope;
            const auto above = v > k.positiveThreshold;
            const auto below = v < -k.negativeThreshold;

            const auto e2 = exp (above ? 2.0f * d : (below ? 2.0f * e : 0.0f));
            const auto t = (e2 - 1.0f) / (e2 + 1.0f);

            const auto upper = k.positiveThreshold + (d > 4.0f ? 1.0f : t) * k.positiveRange;
            const auto lower = (e < -4.0f ? -1.0f : t) * k.negativeRange - k.negativeThreshold;
            return (above ? upper : (below ? lower : v)) * k.outputGain * k.postGain;
        }

        static forcedinline float gainOf (float x, float g, const Block& b) noexcept
        {
            return b.gainClears ? 0.0f : x * g;
        }

        /** The knee's input (after the input gain, of the mid signal in Mid) into the scratch. */
        template <float (*exp) (float)>
        void kneePass (const float* left, const float* right, const Block b) noexcept
        {
            const auto k = knee;
            auto g = b.startGain;

            if (midSide)
            {
                for (int i = 0; i < b.numSamples; ++i)
                {
                    auto mid = left[i] + right[i];

                    if (b.gainApplies)
                    {
                        mid = gainOf (mid, g, b);
                        g += b.gainStep;
                    }

                    kneeScratch[0][(size_t) i] = kneeOf<exp> (mid, k);
                }

                return;
            }

            for (int i = 0; i < b.numSamples; ++i)
            {
                auto l = left[i], r = right[i];

                if (b.gainApplies)
                {
                    l = gainOf (l, g, b);
                    r = gainOf (r, g, b);
                    g += b.gainStep;
                }

                kneeScratch[0][(size_t) i] = kneeOf<exp> (l, k);
                kneeScratch[1][(size_t) i] = kneeOf<exp> (r, k);
            }
        }

        template <int chainMode, bool withKnee>
        static forcedinline float chain (float x, float saturated, ChannelState& s, const Coefficients& k, const Block& b) noexcept
        {
            if constexpr (chainMode == 0)
            {
                if constexpr (withKnee)
                    x = x + biquad (saturated, k.lowPass, s.lowPass);

                return biquad (x, k.highPass, s.highPass);
            }
            else
            {
                auto boost = withKnee ? saturated : x;
                const auto cut = onePoleLowPass (boost, k.cut, s.cutY1);
                boost = onePoleLowPass (boost, k.boost, s.boostY1);

                if constexpr (chainMode == 2)
                    boost = onePoleHighPass (boost, k.combo, s.comboX1, s.comboY1);

                if (b.addsBoost)
                    x = x + boost * b.boostGain;

                if (b.addsCut)
                    x = x + cut * b.cutGain;

                return x;
            }
        }

        static forcedinline void follow (float x, Follower& f, const MeterCoefficients& k) noexcept
        {
            const auto p = std::abs (x);
            const auto rising = f.level < p;
            const auto attacked = k.peakAttack * p + k.peakAttackComplement * f.level;
            const auto released = f.release * p + (1.0f - f.release) * f.level;
            f.level = rising ? attacked : released;
            f.release = rising ? k.peakReleaseStart : std::min (f.release * k.peakAcceleration, k.peakRelease);

            const auto q = x * x;
            const auto falling = q <= f.meanSquare;
            const auto towardsRelease = k.rmsRelease * q + k.rmsReleaseComplement * f.meanSquare;
            const auto towardsAttack = k.rmsAttack * q + k.rmsAttackComplement * f.meanSquare;
            f.meanSquare = falling ? towardsRelease : towardsAttack;
        }

        static forcedinline float mixOf (float wet, float dry, const Block& b) noexcept
        {
            return (b.wetIsSilent ? 0.0f : wet * b.mix) + dry * b.dryLevel;
        }

        /** Frame i's wet and dry mix, its store and the meters' step. */
        template <bool withDry>
        static forcedinline void output (float* left, float* right, int i, float l, float r, float dryL, float dryR,
                                         ChannelState& s0, ChannelState& s1, const MeterCoefficients& k, const Block& b) noexcept
        {
            if constexpr (withDry)
            {
                l = mixOf (l, dryL, b);
                r = mixOf (r, dryR, b);
            }

            left[i] = l;
            right[i] = r;
            follow (l, s0.meter, k);
            follow (r, s1.meter, k);
        }

        template <int chainMode, bool withKnee>
        void runWithStages (float* left, float* right, const Block& b) noexcept
        {
            if (b.gainApplies)
                b.mixesDry ? run<chainMode, withKnee, true, true> (left, right, b) : run<chainMode, withKnee, true, false> (left, right, b);
            else
                b.mixesDry ? run<chainMode, withKnee, false, true> (left, right, b) : run<chainMode, withKnee, false, false> (left, right, b);
        }

        template <int chainMode, bool withKnee, bool withGain, bool withDry>
        void run (float* left, float* right, const Block b) noexcept
        {
            // Locals: stores into the channels cannot alias them, so they stay in registers.
            const auto k = coefficients;
            auto s0 = channels[0], s1 = channels[1];
            auto g = b.startGain;
            const auto* const saturated0 = kneeScratch[0].data();
            const auto* const saturated1 = kneeScratch[1].data();

            if (! midSide)
            {
                for (int i = 0; i < b.numSamples; ++i)
                {
                    const auto dryL = left[i], dryR = right[i];
                    auto l = dryL, r = dryR;

                    if constexpr (withGain)
                    {
                        l = gainOf (l, g, b);
                        r = gainOf (r, g, b);
                        g += b.gainStep;
                    }

                    l = chain<chainMode, withKnee> (l, saturated0[i], s0, k, b);
                    r = chain<chainMode, withKnee> (r, saturated1[i], s1, k, b);
                    output<withDry> (left, right, i, l, r, dryL, dryR, s0, s1, k.meters, b);
                }
            }
            else
            {
                for (int i = 0; i < b.numSamples; ++i)
                {
                    const auto dryL = left[i], dryR = right[i];
                    auto mid = dryL + dryR;
                    const auto side = dryL - dryR;

                    if constexpr (withGain)
                    {
                        mid = gainOf (mid, g, b);
                        g += b.gainStep;
                    }

                    mid = chain<chainMode, withKnee> (mid, saturated0[i], s0, k, b);
                    output<withDry> (left, right, i, (mid + side) * 0.5f, (mid - side) * 0.5f, dryL, dryR, s0, s1, k.meters, b);
                }
            }

            channels[0] = s0;
            channels[1] = s1;
        }

        int mode;
        bool analog, midSide;
        Exponential exponential;
        Coefficients coefficients {};
        Knee knee {};
        std::array<ChannelState, numChannels> channels {};
        float boostGain = 0.0f, cutGain = 0.0f, mix = 1.0f, previousGain = 1.0f, gain = 1.0f;
        std::array<std::array<float, blockSize>, numChannels> kneeScratch {};
    };
}
