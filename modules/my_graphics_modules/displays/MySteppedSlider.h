#pragma once

/**
    A slider drawn as a row of equal cells, with the cell of the current value filled in the
    thumb colour and every cell outlined in the text-box outline colour. A value of k fills cell
    k, so the range normally runs from 0 to cellCount - 1 in steps of 1 (the constructor's
    range); the owner that changes cellCount sets the range to match.
*/
class MySteppedSlider : public juce::Slider
{
public:
    MySteppedSlider();

    int cellGap = 2;        // pixels between cells
    int cellCount = 4;      // 0 or less draws nothing
    int cellWidth = 0;      // pixels, written by paint: width / cellCount

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MySteppedSlider)
};
