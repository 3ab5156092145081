#pragma once

/*
    What the signal-chain benchmark's sides share: the block format, the configurations timed, and
    a prepared processor in a configuration, from which the baselines copy their coefficients and
    settings.
*/

#include "PluginProcessor.h"

namespace SignalChainBench
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numChannels = 2;

    struct Configuration
    {
        const char* name;
        int mode;          // 0 Classic, 1 Passive, 2 Combo
        bool analog;
        int channelMode;   // 0 Stereo, 1 Mid
        float mixPercent = 100.0f;
        float inputGainDb = 0.0f;   // set after preparing, so that the first block ramps to it from 0 dB
    };

    inline void setParameter (Vendrake3AudioProcessor& p, const char* id, float plainValue)
    {
        auto* parameter = p.valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** A prepared stereo processor in the configuration; the other parameters keep their defaults
        (80 Hz, Boost 4.5 dB). */
    inline std::unique_ptr<Vendrake3AudioProcessor> makeProcessor (const Configuration& c)
    {
        auto p = std::make_unique<Vendrake3AudioProcessor>();

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        p->setBusesLayout (layout);

        setParameter (*p, ParamIDs::Mode_ID, (float) c.mode);
        setParameter (*p, ParamIDs::Analog_ID, c.analog ? 1.0f : 0.0f);
        setParameter (*p, ParamIDs::ChannelConfiguration_ID, (float) c.channelMode);
        setParameter (*p, ParamIDs::Master_Mix_ID, c.mixPercent);

        p->setRateAndBufferSizeDetails (sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
        setParameter (*p, ParamIDs::InputGain_ID, c.inputGainDb);
        return p;
    }

    /** The peak and RMS values a side leaves for the meters after a block. */
    struct MeterValues
    {
        std::array<float, numChannels> peak {}, rms {};
    };
}
