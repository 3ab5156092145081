#pragma once

/** What the block entry points of the sampler's voice managers share. */
namespace MySamplerBlocks
{
    /** The part of [startSample, startSample + numSamples) that lies inside a buffer of
        bufferLength samples, as { start, count } (count 0 when nothing does). */
    inline std::pair<int, int> clampRegion (int bufferLength, int startSample, int numSamples) noexcept
    {
        const auto start = juce::jlimit (0, juce::jmax (0, bufferLength), startSample);
        const auto end = (int) juce::jlimit ((juce::int64) start, (juce::int64) juce::jmax (0, bufferLength),
                                             (juce::int64) startSample + (juce::int64) juce::jmax (0, numSamples));
        return { start, end - start };
    }

    /** Calls handleEvent (message) for every MIDI event from startSample up to, not including,
        startSample + numSamples, at its sample position, and renderSpan (start, count) for the
        stretches before, between and after the events. Events longer than three bytes (system
        exclusive, meta events) reach no handler of the engine and are skipped, so building a
        message never allocates. */
    template <typename HandleEvent, typename RenderSpan>
    void splitAtMidiEvents (const juce::MidiBuffer& midi, int startSample, int numSamples,
                            HandleEvent&& handleEvent, RenderSpan&& renderSpan)
    {
        const auto end = startSample + numSamples;
        auto position = startSample;

        for (auto it = midi.findNextSamplePosition (startSample); it != midi.cend(); ++it)
        {
            const auto event = *it;

            if (event.samplePosition >= end)
                break;

            if (event.numBytes > 3)
                continue;

            if (event.samplePosition > position)
            {
                renderSpan (position, event.samplePosition - position);
                position = event.samplePosition;
            }

            handleEvent (event.getMessage());
        }

        if (position < end)
            renderSpan (position, end - position);
    }
}
