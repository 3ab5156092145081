#pragma once

/**
    Hand-over record between the audio thread and the meters: one linear level per channel and a
    new-data flag.

    The audio thread writes the values and raises the flag; a meter on the message thread reads
    the values and clears the flag. Storage has a fixed capacity and every field is atomic, so a
    reader never sees storage that is being resized, and the two threads never race. A meter may
    see a mix of old and new values within one paint, which only affects what is drawn.

    Meters hold a juce::WeakReference to the source; destroying the source clears it first.
*/
class MyMeterSource
{
public:
    static constexpr int maxValues = 16;

    MyMeterSource() = default;

    /** Number of values in use (0..maxValues). */
    int getNumValues() const noexcept                { return numValues.load (std::memory_order_acquire); }

    /** Sets the number of values in use; new entries start at 0, counts are limited to 0..maxValues. */
    void setNumValues (int newNumValues) noexcept
    {
        const auto n = juce::jlimit (0, maxValues, newNumValues);
        // numValues never leaves 0..maxValues; saying so lets the optimiser see every index in range.
        const auto old = juce::jlimit (0, maxValues, numValues.load (std::memory_order_relaxed));

        for (int i = old; i < n; ++i)
            values[(size_t) i].store (0.0f, std::memory_order_relaxed);

        numValues.store (n, std::memory_order_release);
    }

    /** The value at index, or 0 when index is outside the values in use. */
    float getValue (int index) const noexcept
    {
        return juce::isPositiveAndBelow (index, getNumValues()) ? values[(size_t) index].load (std::memory_order_relaxed)
                                                                : 0.0f;
    }

    /** Writes the value at index; ignored when index is outside the values in use. */
    void setValue (int index, float newValue) noexcept
    {
        if (juce::isPositiveAndBelow (index, getNumValues()))
            values[(size_t) index].store (newValue, std::memory_order_relaxed);
    }

    bool hasNewData() const noexcept                 { return newData.load (std::memory_order_acquire); }
    void setNewData (bool isNew) noexcept            { newData.store (isNew, std::memory_order_release); }

    /** Clears the flag and says whether it was set. */
    bool takeNewData() noexcept                      { return newData.exchange (false, std::memory_order_acq_rel); }

private:
    std::array<std::atomic<float>, maxValues> values {};
    std::atomic<int> numValues { 0 };
    std::atomic<bool> newData { true };

    JUCE_DECLARE_WEAK_REFERENCEABLE (MyMeterSource)
    JUCE_DECLARE_NON_COPYABLE (MyMeterSource)
};
