// The meters: the peak and RMS followers over a block and their values into the meter sources,
// also while the host bypasses the plug-in.

#include "SignalChainLanes.h"

using ProcessorLanes::FollowerPair;
using ProcessorLanes::followPair;

// The samples are only read, so the block leaves as it came in; the followers run on the input
// channels.
void Vendrake3AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto ins = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());

    // Without inputs nothing is published, so the new-data flags are not raised either.
    if (ins > 0)
        updateMeters (buffer, ins);
}

void Vendrake3AudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto ins = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());

    if (ins > 0)
        updateMeters (buffer, ins);
}

// The smallest of six counts bounds every per-channel index in updateMeters and publishMeters.
// With two channels passed in but one level held, the result is 1; with empty vectors it is 0 and
// both loops do nothing.
int Vendrake3AudioProcessor::meteredChannelCount (int numChannels) const noexcept
{
    // Only the channels that both followers hold state for.
    return std::min ({ numChannels, peakEnvelope.numChannels, rmsEnvelope.numChannels,
                       (int) peakEnvelope.levels.size(), (int) peakEnvelope.releaseNow.size(),
                       (int) rmsEnvelope.levels.size() });
}

template <typename SampleType>
void Vendrake3AudioProcessor::updateMeters (const juce::AudioBuffer<SampleType>& buffer, int numChannels) noexcept
{
    const auto metered = meteredChannelCount (numChannels);
    const auto* const* channels = buffer.getArrayOfReadPointers();

    // Channels go in pairs, with a last odd one alone: for three, first = 0 takes two and first =
    // 2 takes one.
    for (int first = 0; first < metered; first += 2)
    {
        const auto count = juce::jmin (2, metered - first);
        FollowerPair f (peakEnvelope, rmsEnvelope, first, count);

        if constexpr (std::is_same<SampleType, float>::value)
        {
            if (count == 2)
                followPair<2> (f, channels + first, buffer.getNumSamples());
            else
                followPair<1> (f, channels + first, buffer.getNumSamples());
        }
        else
        {
            followPair (f, channels + first, buffer.getNumSamples());
        }

        // Has to precede publishMeters, which reads the levels from the envelopes, not from f.
        f.storeInto (peakEnvelope, rmsEnvelope);
    }

    publishMeters (numChannels);
}

void Vendrake3AudioProcessor::publishMeters (int numChannels) noexcept
{
    const auto metered = meteredChannelCount (numChannels);

    for (int ch = 0; ch < metered; ++ch)
    {
        // Both checks come before the reads below, so a level is handed on only after its check.
        peakEnvelope.resetChannelUnlessFinite ((size_t) ch);
        rmsEnvelope.resetChannelUnlessFinite ((size_t) ch);

        // The RMS follower's level is a mean square, so its root is taken only for display: 0.25
        // shows as 0.5, while the stored level stays squared.
        peakMeterSource.setValue (ch, peakEnvelope.levels[(size_t) ch]);
        rmsMeterSource.setValue (ch, std::sqrt (rmsEnvelope.levels[(size_t) ch]));
    }

    peakMeterSource.setNewData (true);
    rmsMeterSource.setNewData (true);
}

template void Vendrake3AudioProcessor::updateMeters<float> (const juce::AudioBuffer<float>&, int) noexcept;
