#pragma once

/**
    The toolkit's outline style on top of MyLookAndFeel: buttons and labels get an outline that
    is open at the top with rounded lower corners and no fill (connected buttons get a filled
    rounded shape), sliders get thin tracks and arcs that stop short of a small thumb dot.

    The four size fields set line widths, corner radius and thumb size; the owner rescales them
    with its window, and the next paint uses the new values.
*/
class MyLookAndFeelV2 : public MyLookAndFeel
{
public:
    MyLookAndFeelV2();
    ~MyLookAndFeelV2() override;

    float outlineCornerSize = 12.0f;    // corner radius of outlines and of connected buttons
    float trackWidth = 5.0f;            // value tracks and arcs are stroked at half of it
    float outlineWidth = 2.0f;          // the part of a track or arc not yet reached
    float thumbSize = 6.0f;             // diameter of every thumb dot

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The whole part of thumbSize, for every slider. */
    int getSliderThumbRadius (juce::Slider&) override;

protected:
    /** The outline open at the top: down the right edge from (W, 1), a rounded bottom-right
        corner of size cornerSize, along the bottom, a rounded bottom-left corner and up to (1, 1). */
    static juce::Path createOpenOutline (float W, float H, float cornerSize);

    static bool isHorizontalStyle (juce::Slider::SliderStyle);
    static bool isBarStyle (juce::Slider::SliderStyle);
    static bool isMultiValueStyle (juce::Slider::SliderStyle);

    static void strokeLine (juce::Graphics&, juce::Point<float> from, juce::Point<float> to, float thickness,
                            juce::PathStrokeType::JointStyle = juce::PathStrokeType::curved);
    void fillThumb (juce::Graphics&, juce::Point<float> centre, juce::Colour) const;

    /** Start and end of a linear track: left to right, or bottom to top, through the middle. */
    static std::pair<juce::Point<float>, juce::Point<float>> getTrackEnds (int x, int y, int width, int height, bool horizontal);

    /** The bar of LinearBar and LinearBarVertical up to sliderPos. */
    static juce::Rectangle<float> getBarArea (int x, int y, int width, int height, float sliderPos, bool horizontal);

    /** The single-value styles: the part not yet reached at outlineWidth, the value part at half
        of trackWidth, both stopping one thumb diameter short of the thumb centre, and the dot. */
    void drawSingleValueTrack (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               bool horizontal, juce::Slider&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeelV2)
};
