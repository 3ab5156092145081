#pragma once

/**
    A scrolling min/max waveform per channel, fed directly by the audio thread, with an
    alternative bar view in decibels (paintBars).

    Each channel keeps a ChannelHistory: every samplesPerPoint pushed samples are folded into one
    (min, max) range, written into a fixed ring of historyLength points. The ring's storage is
    allocated at construction: one atomic per point holds both halves of its range, and the slot
    index is atomic, so the audio thread pushes without allocating or locking, and the display
    copies the ring into `ranges` before it draws, without ever seeing half a point. A display
    may show a mix of old and new points within one paint.

    One thread pushes (pushBuffer, or a history's pushSamples); paint and the timer run on the message thread.
    The timer (30 Hz from construction; setRepaintRate changes it) repaints the whole component.
*/
class MyAudioVisualiserComponent : public juce::Component,
                                   private juce::Timer
{
public:
    /** The history of one displayed channel. */
    struct ChannelHistory
    {
        ChannelHistory (MyAudioVisualiserComponent& owner, int historyLength);

        /** Writer: folds the samples into the points being gathered; each completed point goes
            into the ring's slot writeIndex, which then moves on. A non-finite sample counts
            as 0. */
        void pushSamples (const float* samples, int numSamples) noexcept;

        /** Reader: copies the ring into ranges and returns the slot to start drawing from (the
            oldest point). */
        int copyRing() noexcept;

        MyAudioVisualiserComponent& owner;
        juce::Array<juce::Range<float>> ranges;   // the reader's copy of the ring
        juce::Range<float> current;               // writer only: the point being gathered
        std::atomic<int> writeIndex { 0 };        // the slot the display starts from
        std::atomic<int> samplesLeft { 0 };       // samples still to fold into current

    private:
        static juce::Range<float> finiteMinAndMax (const float* samples, int numSamples) noexcept;
        static juce::uint64 pack (juce::Range<float>) noexcept;
        static juce::Range<float> unpack (juce::uint64) noexcept;

        std::vector<std::atomic<juce::uint64>> ring;
        bool gathering = false;                   // writer only: current holds a sample

        JUCE_DECLARE_NON_COPYABLE (ChannelHistory)
    };

    /** Allocates numChannels histories (limited to 0 .. 64) of historyLength points each (at
        least 1). */
    explicit MyAudioVisualiserComponent (int numChannels, int historyLength = 512);
    ~MyAudioVisualiserComponent() override;

    /** Samples folded into one point (at least 1); safe while the audio thread pushes. */
    void setSamplesPerPoint (int n) noexcept   { samplesPerPoint.store (juce::jmax (1, n), std::memory_order_relaxed); }

    void setRepaintRate (int hz)               { startTimerHz (hz); }

    //==============================================================================
    // Writer side: no allocation, no lock.

    /** Pushes numSamples samples of each channel into the history of the same index; channels
        beyond the histories are ignored, histories without a channel given receive nothing. */
    void pushBuffer (const float* const* channelData, int numChannels, int numSamples) noexcept;

    void pushBuffer (const juce::AudioBuffer<float>& buffer) noexcept
    {
        pushBuffer (buffer.getArrayOfReadPointers(), buffer.getNumChannels(), buffer.getNumSamples());
    }

    //==============================================================================
    /** The background, then one lane per channel, stacked from the top, through drawChannel. */
    void paint (juce::Graphics& g) override;

    /** Fills the channel's envelope so that x spans the area's width and the values -1 .. +1 its
        height, positive values upward. */
    virtual void drawChannel (juce::Graphics& g, juce::Rectangle<float> area,
                              const juce::Range<float>* ranges, int count, int start);

    /** The upper and lower envelope as one closed shape: x = point number, y = -value, the
        points taken from slot start onward, around the ring. */
    void buildChannelPath (juce::Path& path, const juce::Range<float>* ranges, int count, int start);

    /** The bar view: every channel but the last as bars tinted by the last one's levels, all in
        one lane of height / (channels - 1) at the top; with fewer than two channels, what this
        class's own paint draws (never a subclass's paint, which may be this bar view). */
    void paintBars (juce::Graphics& g);

    /** One bar per point, of height max (0, 1 - dB × barLevelScale) × the area's height, standing
        on y = area height (from the component's top), in the current colour. */
    void drawChannelBars (juce::Graphics& g, juce::Rectangle<float> area,
                          const juce::Range<float>* ranges, int count, int start);

    /** The same, each bar in traceColour blended toward barTintColour by tintRanges' maximum at
        the bar's slot. */
    void drawChannelBarsTinted (juce::Graphics& g, juce::Rectangle<float> area, const juce::Range<float>* ranges,
                                const juce::Range<float>* tintRanges, int count, int start);

    juce::OwnedArray<ChannelHistory> channelHistories;
    const int historyLength;
    std::atomic<int> samplesPerPoint { 256 };
    juce::Colour backgroundColour { juce::Colours::black };
    juce::Colour traceColour { juce::Colours::white };
    float barLevelScale = -0.01f;              // per dB: -0.01 shows -100 dB .. 0 dB
    juce::Colour barTintColour { juce::Colours::orange };

private:
    void timerCallback() override;

    /** Bar i of count across the component's width, standing on y = areaHeight. */
    juce::Rectangle<float> barArea (int i, int count, float level, float areaHeight) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyAudioVisualiserComponent)
};
