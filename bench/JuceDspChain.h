/*
 * Processes a stereo buffer in place: gain, then either a saturated low band joined in ahead of a
 * high-pass or two filtered bands added with their own gains, then a blend with the untouched
 * input and a level measurement. The constructor does the setup, and process then takes blocks in
 * playing order, since filter histories and meter followers carry over from one block to the next.
 * With a nonzero channel mode the middle of the chain works on sum and difference signals, and the
 * bands and filters touch the sum alone. The knee and the followers read their settings from the
 * tuned processor during processing, so it lives as long as the chain.
 */
#pragma once

/*
    The block with JUCE's IIR filters, one per channel through ProcessorDuplicator, as a JUCE
    developer would write the chain: each stage a pass over the whole buffer, the knee with
    std::exp per sample and the meter followers written as plain branches. The coefficients and
    settings are copied from a tuned processor.
*/

#include "SignalChainSetup.h"

namespace SignalChainBench
{
    class JuceDspChain
    {
    public:
        explicit JuceDspChain (const Configuration& c)
            : configuration (c), tuned (makeProcessor (c))
        {
            const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };

            const auto setUp = [&spec] (Duplicator& filter, const MyIIRFilter2<float>& source, bool firstOrder)
            {
                // The two coefficient constructors differ in argument order, with a0 = 1 following
                // the last b term. Assigning into the shared state before prepare lets each
                // channel's filter size its memory for the final order.
                const auto& k = source.coefficients;
                *filter.state = firstOrder ? juce::dsp::IIR::Coefficients<float> ((float) k.b0, (float) k.b1, 1.0f, (float) k.a1)
                                           : juce::dsp::IIR::Coefficients<float> ((float) k.b0, (float) k.b1, (float) k.b2,
                                                                                  1.0f, (float) k.a1, (float) k.a2);
                filter.prepare (spec);
            };

            setUp (highPass, tuned->resonantHighPass, false);
            setUp (analogLowPass, tuned->analogLowPass, false);
            setUp (boostLowPass, tuned->boostLowPass, true);
            setUp (cutLowPass, tuned->cutLowPass, true);
            setUp (comboHighPass, tuned->comboHighPass, true);

            boostGain = tuned->boostGain;
            cutGain = tuned->cutGain;
            mix = tuned->mix;
            gain = (float) tuned->inputGain.load();

            // The dry buffer is not resized later, so process must not be given more than
            // blockSize samples.
            for (auto* b : { &dry, &band1, &band2 })
                b->setSize (numChannels, blockSize);
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            const juce::ScopedNoDenormals noDenormals;
            const auto n = buffer.getNumSamples();
            const auto midSide = configuration.channelMode != 0;

            // Taken before the encoding and the gain, so that the final blend adds plain left and
            // right.
            for (int ch = 0; ch < numChannels; ++ch)
                dry.copyFrom (ch, 0, buffer, ch, 0, n);

            if (midSide)
                encode (buffer);

            // Equal start and end values make this a constant gain. It covers both channels, so
            // the difference signal is scaled too and still matches the sum when decoded.
            buffer.applyGainRamp (0, n, gain, gain);

            // The filters run on every channel in Stereo, on the mid channel in Mid.
            auto blockOf = [midSide] (juce::AudioBuffer<float>& b)
            {
                // A block is a view of the buffer's samples, so the filters write straight into
                // it.
                juce::dsp::AudioBlock<float> block (b);
                return midSide ? block.getSingleChannelBlock (0) : block;
            };

            auto run = [] (Duplicator& filter, juce::dsp::AudioBlock<float> block)
            {
                filter.process (juce::dsp::ProcessContextReplacing<float> (block));
            };

            // Must agree with the channels blockOf selects, or unfiltered band samples would be
            // added to the output.
            const auto bandChannels = midSide ? 1 : numChannels;

            if (configuration.mode == 0)
            {
                if (configuration.analog)
                {
                    // The knee needs its own copy because the unsaturated signal stays in the
                    // buffer; the band joins it before the high-pass, which therefore filters the
                    // sum.
                    band1.makeCopyOf (buffer, true);
                    knee (band1, bandChannels);
                    run (analogLowPass, blockOf (band1));

                    for (int ch = 0; ch < bandChannels; ++ch)
                        buffer.addFrom (ch, 0, band1, ch, 0, n);
                }

                run (highPass, blockOf (buffer));
            }
            else
            {
                band1.makeCopyOf (buffer, true);

                if (configuration.analog)
                    knee (band1, bandChannels);

                // Copied after the knee and before the first low-pass, so both bands start from
                // the same signal and the saturation runs once.
                band2.makeCopyOf (band1, true);
                run (boostLowPass, blockOf (band1));
                run (cutLowPass, blockOf (band2));

                if (configuration.mode == 2)
                    run (comboHighPass, blockOf (band1));

                for (int ch = 0; ch < bandChannels; ++ch)
                {
                    buffer.addFrom (ch, 0, band1, ch, 0, n, boostGain);
                    buffer.addFrom (ch, 0, band2, ch, 0, n, cutGain);
                }
            }

            if (midSide)
                decode (buffer);

            // The wet signal is scaled before the dry one is added, so the two weights sum to 1:
            // with mix 0.25, wet 0.8 and dry 0.4 give 0.2 + 0.3 = 0.5.
            buffer.applyGain (mix);

            for (int ch = 0; ch < numChannels; ++ch)
                buffer.addFrom (ch, 0, dry, ch, 0, n, 1.0f - mix);

            updateMeters (buffer);
        }

        MeterValues meterValues;

    private:
        using Duplicator = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

        static void encode (juce::AudioBuffer<float>& b)
        {
            auto* l = b.getWritePointer (0);
            auto* r = b.getWritePointer (1);

            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                // The sum is not halved here; decode does that. Left 0.6 and right 0.2 become 0.8
                // and 0.4, then return as 0.6 and 0.2. Equal channels thus reach the knee at twice
                // their level.
                const auto m = l[i] + r[i], s = l[i] - r[i];
                l[i] = m;
                r[i] = s;
            }
        }

        static void decode (juce::AudioBuffer<float>& b)
        {
            auto* m = b.getWritePointer (0);
            auto* s = b.getWritePointer (1);

            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                const auto l = (m[i] + s[i]) * 0.5f, r = (m[i] - s[i]) * 0.5f;
                m[i] = l;
                s[i] = r;
            }
        }

        void knee (juce::AudioBuffer<float>& b, int channels) const
        {
            const auto& d = tuned->saturator;

            for (int ch = 0; ch < channels; ++ch)
            {
                auto* x = b.getWritePointer (ch);

                for (int i = 0; i < b.getNumSamples(); ++i)
                {
                    auto v = d.inputGain * x[i] * d.drive;

                    if (v > d.positiveThreshold)
                    {
                        const auto e = (v - d.positiveThreshold) * d.positiveSlope;
                        const auto e2 = std::exp (2.0f * e);
                        // The quotient is tanh (e). Above 4 it is replaced by 1, which also keeps
                        // an overflowed exponential from giving infinity over infinity. With
                        // threshold 0.5, slope 2 and range 0.5, v = 1 gives e = 1 and about 0.5 +
                        // 0.76 * 0.5 = 0.88.
                        v = d.positiveThreshold + (e > 4.0f ? 1.0f : (e2 - 1.0f) / (e2 + 1.0f)) * d.positiveRange;
                    }

                    // The negative threshold is stored as a magnitude, hence the sign changes in
                    // this branch.
                    if (v < -d.negativeThreshold)
                    {
                        const auto e = (v + d.negativeThreshold) * d.negativeSlope;
                        const auto e2 = std::exp (2.0f * e);
                        v = (e < -4.0f ? -1.0f : (e2 - 1.0f) / (e2 + 1.0f)) * d.negativeRange - d.negativeThreshold;
                    }

                    x[i] = v * d.outputGain * d.postGain;
                }
            }
        }

        void updateMeters (const juce::AudioBuffer<float>& b)
        {
            const auto& peak = tuned->peakEnvelope;
            const auto& rms = tuned->rmsEnvelope;

            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto& level = levels[(size_t) ch];
                auto& release = releases[(size_t) ch];
                auto& meanSquare = meanSquares[(size_t) ch];
                const auto* x = b.getReadPointer (ch);

                for (int i = 0; i < b.getNumSamples(); ++i)
                {
                    const auto p = std::abs (x[i]);

                    // A rise restarts the slow start of the release. Each falling or equal sample
                    // then uses the current coefficient and multiplies it, until it reaches
                    // releaseCoeff: a start of 0.001, acceleration 2 and limit 0.003 give 0.001,
                    // 0.002, then 0.003.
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

                    const auto q = x[i] * x[i];
                    // The mean square is smoothed on squared samples, and the root is taken once
                    // per block when the value is published.
                    const auto c = q <= meanSquare ? rms.releaseCoeff : rms.attackCoeff;
                    meanSquare = c * q + (1.0f - c) * meanSquare;
                }

                meterValues.peak[(size_t) ch] = level;
                meterValues.rms[(size_t) ch] = std::sqrt (meanSquare);
            }
        }

        Configuration configuration;
        std::unique_ptr<Vendrake3AudioProcessor> tuned;
        Duplicator highPass, analogLowPass, boostLowPass, cutLowPass, comboHighPass;
        juce::AudioBuffer<float> dry, band1, band2;
        float boostGain = 0.0f, cutGain = 0.0f, mix = 1.0f, gain = 1.0f;
        // Follower state kept between blocks. A zero release is harmless at the start, because the
        // first nonzero sample lies above the zero level and sets it.
        std::array<float, numChannels> levels {}, releases {}, meanSquares {};
    };
}
