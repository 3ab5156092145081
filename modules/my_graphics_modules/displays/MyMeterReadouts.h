#pragma once

/**
    Read-outs of a MyMeterSource built on MyMeter (gui/MyLevelMeter.h): they poll the source at
    30 Hz, repaint only when it holds new data, and hold it only weakly, so a missing or
    destroyed source draws no values.
*/

/** Level bars on a linear scale (1.0 = full length), in the meter colours of MyLookAndFeel.

    With verticalBars the values stand side by side, each rising from the bottom edge in a slot of
    width / n pixels; without it every bar runs from the left edge, width / n pixels long at 1.0. */
class MyLinearLevelMeter : public MyMeter
{
public:
    MyLinearLevelMeter() = default;

    bool verticalBars = false;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLinearLevelMeter)
};

/** "In: " with the source's first value and "Out: " with its second, as whole numbers (0 for a
    value the source does not hold), in the top and bottom halves. */
class MyChannelCountDisplay : public MyMeter
{
public:
    MyChannelCountDisplay() = default;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyChannelCountDisplay)
};
