/*
 * Processes a block in place: it keeps a dry copy, encodes to mid and side if asked, applies the
 * input gain, runs the filter path the mode selects, decodes, mixes with the dry copy and updates
 * the meters. Filter coefficients and gains are copied once from a prepared processor, while the
 * knee and the meter followers read their settings from that same instance on every call, so the
 * chain keeps it alive. Filter and follower state carries over between calls, so the blocks of one
 * signal must arrive in order, and a new signal needs a new chain.
 */
#pragma once

/*
    The block as a plain scalar program written stage by stage: one channel after the other, each
    stage its own pass over the block (the gain and the mix even where they change nothing),
    every filter and follower a plain loop in float arithmetic, the followers and the knee with
    branches, std::exp per sample. Coefficients and settings are copied from a tuned processor.
*/

#include "SignalChainSetup.h"

namespace SignalChainBench
{
    class StagewisePortChain
    {
    public:
        explicit StagewisePortChain (const Configuration& c)
            : configuration (c), tuned (makeProcessor (c))
        {
            // Narrows each coefficient to float, so the filter loops compute in single precision
            // throughout.
            const auto take = [] (const MyIIRFilter2<float>& f)
            {
                const auto& k = f.coefficients;
                return Biquad { (float) k.b0, (float) k.b1, (float) k.b2, (float) k.a1, (float) k.a2, (float) k.outputGain };
            };

            highPass = take (tuned->resonantHighPass);
            analogLowPass = take (tuned->analogLowPass);
            boostLowPass = take (tuned->boostLowPass);
            cutLowPass = take (tuned->cutLowPass);
            comboHighPass = take (tuned->comboHighPass);

            boostGain = tuned->boostGain;
            cutGain = tuned->cutGain;
            mix = tuned->mix;
            gain = (float) tuned->inputGain.load();

            // Sized once here so that process does not allocate; a block may therefore hold at
            // most blockSize samples.
            for (auto* b : { &dry, &band1, &band2 })
                b->setSize (numChannels, blockSize);
        }

        // Needs two channels, since both write pointers are taken whatever the channel mode.
        void process (juce::AudioBuffer<float>& buffer)
        {
            // Decaying filter and follower state would otherwise sink into denormal floats, which
            // many CPUs handle far more slowly.
            const juce::ScopedNoDenormals noDenormals;
            const auto n = buffer.getNumSamples();
            const auto midSide = configuration.channelMode != 0;
            float* const x[] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };

            // Taken before the encode and the gain, so the mix at the end blends against the
            // untouched left and right input.
            for (int ch = 0; ch < numChannels; ++ch)
                std::copy (x[ch], x[ch] + n, dry.getWritePointer (ch));

            // The sum is not halved here but in the decode: l = 0.3, r = 0.1 gives mid 0.4 and
            // side 0.2, and later (0.4 + 0.2) * 0.5 = 0.3 and (0.4 - 0.2) * 0.5 = 0.1. The knee is
            // level dependent, so moving the halving would change the sound.
            if (midSide)
                for (int i = 0; i < n; ++i)
                {
                    const auto l = x[0][i], r = x[1][i];
                    x[0][i] = l + r;
                    x[1][i] = l - r;
                }

            // The filters run on every channel in Stereo, on the mid channel in Mid.
            const auto bandChannels = midSide ? 1 : numChannels;

            // In Mid the side channel skips the gain as well as the filters and reaches the decode
            // unchanged.
            for (int ch = 0; ch < (midSide ? 1 : numChannels); ++ch)
            {
                auto g = gain;
                const auto step = 0.0f;
                for (int i = 0; i < n; ++i, g += step)
                    x[ch][i] *= g;
            }

            if (configuration.mode == 0)
            {
                if (configuration.analog)
                {
                    for (int ch = 0; ch < bandChannels; ++ch)
                    {
                        // The knee works on a copy, so x stays unsaturated; the low-passed result
                        // is added beside it before the high pass, which then filters both.
                        auto* b = band1.getWritePointer (ch);
                        std::copy (x[ch], x[ch] + n, b);
                        knee (b, n);
                        analogLowPass.run (b, n, analogLowPassState[(size_t) ch]);

                        for (int i = 0; i < n; ++i)
                            x[ch][i] += b[i];
                    }
                }

                for (int ch = 0; ch < bandChannels; ++ch)
                    highPass.run (x[ch], n, highPassState[(size_t) ch]);
            }
            else
            {
                for (int ch = 0; ch < bandChannels; ++ch)
                {
                    auto* b1 = band1.getWritePointer (ch);
                    auto* b2 = band2.getWritePointer (ch);
                    std::copy (x[ch], x[ch] + n, b1);

                    if (configuration.analog)
                        knee (b1, n);

                    // Copied after the knee, so both bands start from the same saturated signal
                    // and the exponentials are computed once.
                    std::copy (b1, b1 + n, b2);
                    boostLowPass.runOnePoleLowPass (b1, n, boostState[(size_t) ch]);
                    cutLowPass.runOnePoleLowPass (b2, n, cutState[(size_t) ch]);

                    // Only the boost band passes this filter; the cut band keeps its low end.
                    if (configuration.mode == 2)
                        comboHighPass.runOnePoleHighPass (b1, n, comboState[(size_t) ch]);

                    // Boost is added before cut: each float addition rounds, so another order
                    // could change the last bits, and the benchmark requires bit-for-bit agreement
                    // from this chain when analog is off.
                    for (int i = 0; i < n; ++i)
                        x[ch][i] += boostGain * b1[i];

                    for (int i = 0; i < n; ++i)
                        x[ch][i] += cutGain * b2[i];
                }
            }

            if (midSide)
                for (int i = 0; i < n; ++i)
                {
                    const auto m = x[0][i], sd = x[1][i];
                    x[0][i] = (m + sd) * 0.5f;
                    x[1][i] = (m - sd) * 0.5f;
                }

            // Runs after the decode, so wet and dry are both left and right. A mix of 0.6 gives
            // 0.6 wet + 0.4 dry; 1 leaves the wet signal as it is.
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto* d = dry.getReadPointer (ch);

                for (int i = 0; i < n; ++i)
                    x[ch][i] *= mix;

                for (int i = 0; i < n; ++i)
                    x[ch][i] += (1.0f - mix) * d[i];
            }

            updateMeters (x, n);
        }

        MeterValues meterValues;

    private:
        struct State { float x1 = 0, x2 = 0, y1 = 0, y2 = 0; };

        // The state is kept in locals during a pass: through the reference it would have to be
        // stored and reloaded every sample, since the samples could alias it.
        struct Biquad
        {
            float b0, b1, b2, a1, a2, outputGain;

            void run (float* s, int n, State& z) const
            {
                auto x1 = z.x1, x2 = z.x2, y1 = z.y1, y2 = z.y2;

                for (int i = 0; i < n; ++i)
                {
                    const auto in = s[i];
                    const auto y = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                    // The history holds y before outputGain, which keeps that gain out of the
                    // recursion.
                    x2 = x1; x1 = in; y2 = y1; y1 = y;
                    s[i] = y * outputGain;
                }

                z = { x1, x2, y1, y2 };
            }

            // Reads only b0 and a1, so it matches run only for a set whose b1, b2 and a2 are zero
            // and whose outputGain is 1.
            void runOnePoleLowPass (float* s, int n, State& z) const
            {
                auto y1 = z.y1;

                for (int i = 0; i < n; ++i)
                {
                    const auto y = b0 * s[i] - a1 * y1;
                    y1 = y;
                    s[i] = y;
                }

                z.y1 = y1;
            }

            void runOnePoleHighPass (float* s, int n, State& z) const
            {
                auto x1 = z.x1, y1 = z.y1;

                for (int i = 0; i < n; ++i)
                {
                    const auto y = b0 * s[i] + b1 * x1 - a1 * y1;
                    // The input must be saved before s[i] is overwritten with the output.
                    x1 = s[i];
                    y1 = y;
                    s[i] = y;
                }

                z.x1 = x1;
                z.y1 = y1;
            }
        };

        // Linear between the two thresholds; beyond them the excess is bent by tanh, written as
        // (exp(2e) - 1) / (exp(2e) + 1). For e = 1 that is 6.389 / 8.389 = 0.762 of the range.
        void knee (float* x, int n) const
        {
            const auto& d = tuned->saturator;

            for (int i = 0; i < n; ++i)
            {
                auto v = d.inputGain * x[i] * d.drive;

                // One exponential per bend, and none where the knee is saturated or linear.
                if (v > d.positiveThreshold)
                {
                    const auto e = (v - d.positiveThreshold) * d.positiveSlope;
                    auto t = 1.0f;

                    // At 4 tanh already exceeds 0.999, so 1 stands in for it. The limit also keeps
                    // exp from overflowing, which would turn the quotient into inf / inf.
                    if (! (e > 4.0f))
                    {
                        const auto e2 = std::exp (2.0f * e);
                        t = (e2 - 1.0f) / (e2 + 1.0f);
                    }

                    v = d.positiveThreshold + t * d.positiveRange;
                }

                if (v < -d.negativeThreshold)
                {
                    const auto e = (v + d.negativeThreshold) * d.negativeSlope;
                    auto t = -1.0f;

                    if (! (e < -4.0f))
                    {
                        const auto e2 = std::exp (2.0f * e);
                        t = (e2 - 1.0f) / (e2 + 1.0f);
                    }

                    v = t * d.negativeRange - d.negativeThreshold;
                }

                x[i] = v * d.outputGain * d.postGain;
            }
        }

        void updateMeters (float* const* x, int n)
        {
            const auto& peak = tuned->peakEnvelope;
            const auto& rms = tuned->rmsEnvelope;

            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto level = levels[(size_t) ch];
                auto release = releases[(size_t) ch];
                auto meanSquare = meanSquares[(size_t) ch];

                for (int i = 0; i < n; ++i)
                {
                    const auto p = std::abs (x[ch][i]);

                    // A rising level restarts the release at releaseStart. While falling, the
                    // coefficient is multiplied every sample until it reaches releaseCoeff, which
                    // then takes over: from 0.001 with a factor of 2 and a limit of 0.005, the
                    // steps use 0.001, 0.002, 0.004, then 0.005.
                    if (level < p)
                    {
                        level = peak.attackCoeff * p + (1.0f - peak.attackCoeff) * level;
                        release = peak.releaseStart;
                    }
                    else if (release < peak.releaseCoeff)
                    {
                        level = release * p + (1.0f - release) * level;
                        release *= peak.releaseAcceleration;
                    }
                    else
                    {
                        level = peak.releaseCoeff * p + (1.0f - peak.releaseCoeff) * level;
                    }

                    const auto q = x[ch][i] * x[ch][i];
                    const auto c = q <= meanSquare ? rms.releaseCoeff : rms.attackCoeff;
                    meanSquare = c * q + (1.0f - c) * meanSquare;
                }

                levels[(size_t) ch] = level;
                releases[(size_t) ch] = release;
                meanSquares[(size_t) ch] = meanSquare;
                meterValues.peak[(size_t) ch] = level;
                // The follower smooths squares; the root is taken once per block for the meter and
                // is not fed back.
                meterValues.rms[(size_t) ch] = std::sqrt (meanSquare);
            }
        }

        Configuration configuration;
        std::unique_ptr<Vendrake3AudioProcessor> tuned;
        Biquad highPass {}, analogLowPass {}, boostLowPass {}, cutLowPass {}, comboHighPass {};
        // One state per filter and channel, as sharing one would mix their histories. In Mid only
        // index 0 advances.
        std::array<State, numChannels> highPassState {}, analogLowPassState {}, boostState {}, cutState {}, comboState {};
        juce::AudioBuffer<float> dry, band1, band2;
        float boostGain = 0.0f, cutGain = 0.0f, mix = 1.0f, gain = 1.0f;
        // A release of 0 at the start has no effect: the level is also 0 until the first nonzero
        // sample, which takes the attack branch and sets it.
        std::array<float, numChannels> levels {}, releases {}, meanSquares {};
    };
}
