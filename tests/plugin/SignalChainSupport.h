#pragma once

#include "PluginTestSupport.h"
#include "PluginProcessor.h"

#include <random>

namespace chain
{
    /** Sets a parameter to a plain value (within its range) as an edit would, notifying listeners. */
    inline void setParameter (Vendrake3AudioProcessor& p, const char* id, float plainValue)
    {
        testsupport::setPlainValue (p.valueTreeState, id, plainValue);
    }

    /** The parameter's current plain value (after the range's snapping). */
    inline float parameterValue (Vendrake3AudioProcessor& p, const char* id)
    {
        return testsupport::plainValue (p.valueTreeState, id);
    }

    struct Settings
    {
        int mode = 0;             // 0 Classic, 1 Passive, 2 Combo
        bool analog = false;
        int channelMode = 0;      // 0 Stereo, 1 Mid, 2 Side
        float boostDb = 4.5f;
        float frequencyHz = 80.0f;
        float inputGainDb = 0.0f;
        float mixPercent = 100.0f;
        bool enabled = true;
    };

    /** Calls fn (settings) for every mode, Analog state and channel mode, on top of base. */
    template <typename Fn>
    void forEveryConfiguration (const Settings& base, Fn&& fn)
    {
        for (int mode = 0; mode < 3; ++mode)
            for (const auto analog : { false, true })
                for (int channelMode = 0; channelMode < 3; ++channelMode)
                {
                    auto s = base;
                    s.mode = mode;
                    s.analog = analog;
                    s.channelMode = channelMode;
                    fn (s);
                }
    }

    inline void apply (Vendrake3AudioProcessor& p, const Settings& s)
    {
        setParameter (p, ParamIDs::Mode_ID, (float) s.mode);
        setParameter (p, ParamIDs::Analog_ID, s.analog ? 1.0f : 0.0f);
        setParameter (p, ParamIDs::ChannelConfiguration_ID, (float) s.channelMode);
        setParameter (p, ParamIDs::Boost_ID, s.boostDb);
        setParameter (p, ParamIDs::Frequency_ID, s.frequencyHz);
        setParameter (p, ParamIDs::InputGain_ID, s.inputGainDb);
        setParameter (p, ParamIDs::Master_Mix_ID, s.mixPercent);
        setParameter (p, ParamIDs::Plugin_Enable_ID, s.enabled ? 1.0f : 0.0f);
    }

    /** A processor with numInputs and numOutputs channels and the given settings, prepared after
        the settings so that no input gain ramp is pending. Hold a PluginDataHome
        first, so no default preset file is read. */
    inline std::unique_ptr<Vendrake3AudioProcessor> makeProcessor (int numInputs, int numOutputs, const Settings& settings = {},
                                                                   double sampleRate = 44100.0, int blockSize = 512)
    {
        auto p = std::make_unique<Vendrake3AudioProcessor>();

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));

        if (! p->setBusesLayout (layout))
            ADD_FAILURE() << "layout " << numInputs << " -> " << numOutputs << " refused";

        apply (*p, settings);
        p->setRateAndBufferSizeDetails (sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
        return p;
    }

    inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, unsigned seed, float amplitude = 0.5f)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-amplitude, amplitude);
        juce::AudioBuffer<float> b (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                b.setSample (ch, i, dist (rng));

        return b;
    }

    /** Runs the whole buffer through processBlock in blocks of blockSize samples. */
    inline void processInBlocks (Vendrake3AudioProcessor& p, juce::AudioBuffer<float>& buffer, int blockSize)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
            p.processBlock (block, midi);
        }
    }

    inline bool bitIdentical (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
    {
        return a.getNumSamples() == b.getNumSamples()
            && std::memcmp (a.getReadPointer (channelA), b.getReadPointer (channelB), sizeof (float) * (size_t) a.getNumSamples()) == 0;
    }
}
