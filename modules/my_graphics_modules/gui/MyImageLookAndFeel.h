#pragma once

/**
    Rotary knobs drawn from pictures: a fixed base picture and, over it, the knob picture seen
    through a pointer-shaped mask that turns with the value. The value popup uses a plain font of
    popupFontHeight and sits below the slider.

    The owner sets the public members directly; exchanging a picture repaints nothing. Painting
    refits pointerPath in place to the knob size, so one instance serves knobs of every size but
    must only be painted from the message thread.
*/
class MyImageLookAndFeel : public MyLookAndFeelV2
{
public:
    MyImageLookAndFeel();
    ~MyImageLookAndFeel() override;

    juce::Image knobImage;      // seen through the mask (or the swipe); null draws the pointer
    juce::Image baseImage;      // drawn first, unrotated
    juce::Path pointerPath;     // filled without a knob picture, else the knob picture's mask
    float swipeStartOffset = 0.07f;     // lower-half offset of the swipe mapping (MyKnobLnFSwipe)
    juce::Colour pointerColour { juce::Colours::grey };
    int popupFontHeight = 15;

    /** The default pointer: a square of side 85.09 with a narrow slot from the middle of its top
        edge toward its centre. */
    static juce::Path createDefaultPointerPath();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;

protected:
    /** Without a knob picture: pointerPath fitted to the square (0, 0, S, S), or the slotted
        square when the path is empty, filled in colour, rotated by angle about centre. */
    void fillPointer (juce::Graphics&, int S, juce::Point<float> centre, float angle, juce::Colour colour);

    /** The knob picture, drawn through a wedge from fromAngle to toAngle about centre. */
    void drawKnobThroughWedge (juce::Graphics&, int x, int y, int width, int S, juce::Point<float> centre,
                               float fromAngle, float toAngle);

    /** The base picture stretched onto the knob square at (x, y). */
    void drawStretchedBase (juce::Graphics&, int x, int y, int S);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyImageLookAndFeel)
};

//==============================================================================
/**
    Reveals the knob picture as a ring segment from the start of the rotary range to the value.
    Below the middle the mapping is compressed by swipeStartOffset, so the lowest value already
    shows a short segment. Labels are drawn without background or outline, and bar-style linear
    sliders reveal the knob picture up to the value.
*/
class MyKnobLnFSwipe : public MyImageLookAndFeel
{
public:
    MyKnobLnFSwipe() = default;

    /** The angle the swipe reaches for a value proportion. */
    double getSwipeAngle (float sliderPos, float rotaryStartAngle, float rotaryEndAngle) const;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

protected:
    /** The two thumb dots of the two- and three-value styles; returns their centres. */
    std::pair<juce::Point<float>, juce::Point<float>> drawRangeThumbs (juce::Graphics&, int x, int width, int height,
                                                                       float minSliderPos, float maxSliderPos,
                                                                       bool horizontal, juce::Slider&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyKnobLnFSwipe)
};

//==============================================================================
/** Reveals the knob picture from the middle of the rotary range to the value, always reaching
    0.07 rad past both, so the exact middle shows a short centred segment. */
class MyKnobLnFSwipeCenter : public MyKnobLnFSwipe
{
public:
    MyKnobLnFSwipeCenter() = default;

    static constexpr double overhang = 0.07;   // radians past the middle and past the value

    /** Start and end angle of the revealed segment. */
    static std::pair<double, double> getSegmentAngles (float sliderPos, float rotaryStartAngle, float rotaryEndAngle);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyKnobLnFSwipeCenter)
};
