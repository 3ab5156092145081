#pragma once

/**
    Meters that show the levels of a MyMeterSource.

    The audio thread writes the levels and raises the source's new-data flag; a 30 Hz timer on the
    message thread repaints a meter only when the flag is set, and clears it. A meter holds only
    a weak reference to its source: once the source is destroyed the meter draws no levels.

    MyLevelMeter, MyLevelLineMeter and MyMeterNumberLines share one mapping from dB to height
    (levelToProportion), so a bar top, a marker and a figure for the same level line up.
*/
class MyMeter : public juce::Component,
                private juce::Timer
{
public:
    MyMeter();
    ~MyMeter() override;

    /** Follows s from now on (nullptr clears the source) and repaints. */
    void setSource (MyMeterSource* s);

    /** Draws "Voices: " and the first value as a whole number. */
    void paint (juce::Graphics& g) override;

    juce::WeakReference<MyMeterSource> source;

protected:
    /** Calls drawValue (index, value) for every value of the source: the count is re-read on
        every step and the index clamped to it, so a source that shrinks while it is read never
        reads past its end. */
    template <typename DrawValue>
    static void forEachValue (const MyMeterSource& s, DrawValue&& drawValue)
    {
        for (int i = 0; i < s.getNumValues(); ++i)
            drawValue (i, s.getValue (juce::jmin (i, s.getNumValues() - 1)));
    }

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyMeter)
};

/** One vertical bar per channel, rising from the bottom edge (minimumDb) to the top edge (0 dB). */
class MyLevelMeter : public MyMeter
{
public:
    static constexpr float defaultMinimumDb = -72.0f;

    MyLevelMeter() = default;

    /** dB must be negative and finite; any other value is ignored and the previous range kept. */
    void setMinimumDb (float dB);

    /** Height fraction of a linear amplitude: 0 at minimumDb or below (and for silence or NaN),
        1 at 0 dB and above (and for an infinite level). */
    static float levelToProportion (float amplitude, float minimumDbReciprocal) noexcept;

    void paint (juce::Graphics& g) override;

    float minimumDb = defaultMinimumDb;
    float minimumDbReciprocal = 1.0f / defaultMinimumDb;
    bool vertical = true;   // read by MyLevelLineMeter: true = levels rise upward, channels side by side

protected:
    float getProportion (float amplitude) const noexcept    { return levelToProportion (amplitude, minimumDbReciprocal); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLevelMeter)
};

/** One red marker per channel at its level, meant to lie over a MyLevelMeter; draws no background. */
class MyLevelLineMeter : public MyLevelMeter
{
public:
    MyLevelLineMeter() = default;

    void paint (juce::Graphics& g) override;

    int lineThickness = 5;   // pixels

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLevelLineMeter)
};

/** The dB figures -6, -12, ... down to (not including) minimumDb, at the heights the meters use. */
class MyMeterNumberLines : public juce::Component
{
public:
    MyMeterNumberLines() = default;

    struct Figure
    {
        juce::String text;
        juce::Rectangle<float> area;
    };

    /** The figures for the current size and minimumDb; empty when minimumDb is -6 or above. */
    std::vector<Figure> getFigures() const;

    void paint (juce::Graphics& g) override;

    float minimumDb = MyLevelMeter::defaultMinimumDb;
    juce::Font labelFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyMeterNumberLines)
};
