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

    /** Where a rotary slider is drawn in an area of the given size: a knob circle of radius r0
        (half the smaller side) against the right edge with its top at y, the ring radius
        R = 0.85 r0, the arc radius inset from R by half of outlineWidth, the value angle, and the
        gap (radians) that the arcs leave on each side of the thumb dot, 1.2 thumbSize / r0. */
    struct RotaryGeometry
    {
        juce::Point<float> centre;
        float r0 = 0.0f, R = 0.0f, arcRadius = 0.0f, valueAngle = 0.0f, gap = 0.0f;
    };

    RotaryGeometry getRotaryGeometry (int y, int width, int height, float sliderPosProportional,
                                      float rotaryStartAngle, float rotaryEndAngle) const;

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

    /** Draws the bar styles (the bar in the track colour) and the single-value styles
        (drawSingleValueTrack); returns false, drawing nothing, for two- and three-value styles. */
    bool drawBarOrSingleValueSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&);

    /** The large knob's arcs and dot: the part not yet reached from one gap after the value to the
        end at outlineWidth, the value part from the start to one gap before the value at half of
        trackWidth (each only when not empty), and the thumb dot on the arc at the value angle. */
    void drawSplitRotaryArcs (juce::Graphics&, const RotaryGeometry&, float rotaryStartAngle, float rotaryEndAngle,
                              juce::Colour remainingColour, juce::Colour valueColour, juce::Colour thumbColour) const;

    /** The small knob's arcs: the part not yet reached 2 pixels thick, the value arc 0.35 R thick
        and mitred, no gap and no thumb dot. */
    static void drawSmallRotaryArcs (juce::Graphics&, const RotaryGeometry&, float rotaryStartAngle, float rotaryEndAngle,
                                     juce::Colour remainingColour, juce::Colour valueColour);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeelV2)
};
