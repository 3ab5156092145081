#pragma once

/**
    A flat look on top of MyLookAndFeelV2: buttons, combo boxes and labels are filled rounded
    shapes (corner outlineCornerSize) with plain text; linear sliders keep the outline style's
    track split around the thumb; rotary sliders show the slider's name inside split arcs with a
    thumb dot, and a thick value arc when small (ring radius R of 10 pixels or less).

    Every colour is looked up on the component being drawn. Message thread only.
*/
class MyFlatLookAndFeel : public MyLookAndFeelV2
{
public:
    MyFlatLookAndFeel();
    ~MyFlatLookAndFeel() override;

    /** Height of a rotary slider's name area as a fraction of the slider height; the text in it
        is labelFontProportion of that area. */
    float nameFontProportion = 0.2f;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyFlatLookAndFeel)
};
