/*
 * Calls the drawing methods of the look-and-feel classes directly on off-screen canvases, then
 * samples or counts pixels to see what was painted. Parts are given pure red, green or blue, so
 * the colour of a pixel tells which colour id or picture it came from, and alpha 0 tells that
 * nothing was drawn there. Many checks sit just inside and just outside a limit, such as a radius,
 * a gap or a sweep angle. Look-and-feel objects keep pictures and pointer paths between calls, so
 * the order of paints matters where a test changes them.
 */
#include "GuiTestHelpers.h"

using guitest::Canvas;
using guitest::countNear;
using guitest::isNear;
using guitest::colourSliderParts;
using guitest::pixelAt;

namespace
{
    // These are opaque, so a lower alpha in a painted pixel comes from the drawing and not from
    // the input colour.
    const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff);

    std::string describe (juce::Colour c)   { return c.toDisplayString (true).toStdString(); }

    /** Text red, background blue, outline green. */
    std::unique_ptr<juce::Label> colouredLabel (const juce::String& text, int width)
    {
        auto label = std::make_unique<juce::Label> (juce::String(), text);
        label->setSize (width, 24);
        label->setColour (juce::Label::textColourId, red);
        label->setColour (juce::Label::backgroundColourId, blue);
        label->setColour (juce::Label::outlineColourId, green);
        return label;
    }
}

//==============================================================================
TEST (MyLookAndFeelPainting, RotaryRingSwitchesStyleAboveRadius25)
{
    MyLookAndFeel lookAndFeel;
    juce::Slider slider;
    colourSliderParts (slider);

    // A full ring: the small style draws its thick value arc on the ring radius, the large one a
    // thinner value arc well inside a thin outline ring.
    const struct { int size; bool large; } cases[] = { { 52, false }, { 53, true } };

    // The two sizes differ by a single pixel and so pin the switch: 52 still gets the small style,
    // 53 already the large one.
    for (const auto& c : cases)
    {
        Canvas canvas (c.size, c.size);
        // At position 1 the value arc covers the whole sweep from -2.5 to 2.5 rad, so angle 0,
        // straight up, lies well away from both of its ends.
        lookAndFeel.drawRotarySlider (canvas.g, 0, 0, c.size, c.size, 1.0f, -2.5f, 2.5f, slider);

        const juce::Point<float> centre ((float) c.size / 2.0f, (float) c.size / 2.0f);
        const auto onRing = pixelAt (centre, 23.5f, 0.0f);
        const auto inside = pixelAt (centre, 18.0f, 0.0f);

        EXPECT_EQ (isNear (canvas.at (onRing.x, onRing.y), red), ! c.large) << c.size;
        EXPECT_EQ (isNear (canvas.at (inside.x, inside.y), red), c.large) << c.size;
        EXPECT_EQ (countNear (canvas.image, blue) > 0, c.large) << "the small ring has no unreached part at 1";
    }
}

TEST (MyLookAndFeelPainting, PopupRowTickedButNotHighlighted)
{
    MyLookAndFeel lookAndFeel;
    lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, red);
    lookAndFeel.setColour (juce::PopupMenu::textColourId, green);

    Canvas canvas (200, 24);
    lookAndFeel.drawPopupMenuItem (canvas.g, { 0, 0, 200, 24 }, false, true, false, true, false,
                                   "Item", {}, nullptr, nullptr);

    // Column 190 lies far to the right of the tick and the short text, so just the row's tint
    // covers it: 0.4 * 255 = 102.
    const auto behind = canvas.at (190, 12);
    EXPECT_EQ (behind.getAlpha(), 102) << "highlight at 40 % alpha";
    EXPECT_TRUE (isNear (behind.withAlpha (1.0f), red));
    EXPECT_EQ (canvas.at (0, 0).getAlpha(), 0) << "the row is inset by one pixel";

    // Icon area (6, 1, 17, 22), tick fitted into its middle half: a disc centred at (14.5, 12).
    EXPECT_TRUE (isNear (canvas.at (14, 12), green)) << describe (canvas.at (14, 12));
    // Half of the 17 pixel icon width is 8.5, so the disc spans y 7.75 to 16.25. Row 6 is above it
    // and must show the bare tint.
    EXPECT_TRUE (isNear (canvas.at (14, 6), red.withAlpha ((juce::uint8) 102)));

    // The same row without the tick stays transparent at both points, which ties the tint as well
    // as the disc to the ticked flag.
    Canvas unticked (200, 24);
    lookAndFeel.drawPopupMenuItem (unticked.g, { 0, 0, 200, 24 }, false, true, false, false, false,
                                   "Item", {}, nullptr, nullptr);
    EXPECT_EQ (unticked.at (190, 12).getAlpha(), 0);
    EXPECT_EQ (unticked.at (14, 12).getAlpha(), 0);
}

TEST (MyLookAndFeelPainting, ProgressBarOfUnknownProgressWithoutHeight)
{
    // The stripes are two heights apart, so a bar without height must skip them rather than
    // divide by zero or loop for ever.
    MyLookAndFeel lookAndFeel;
    // The bar holds a reference to this variable, so it is declared first and outlives the bar. A
    // negative value means unknown progress.
    double progress = -1.0;
    juce::ProgressBar bar (progress);
    bar.setLookAndFeel (&lookAndFeel);
    bar.setSize (50, 0);

    Canvas canvas (50, 10);
    // These two calls have no pixel check, since returning at all is the result. One lacks height,
    // the other width.
    lookAndFeel.drawProgressBar (canvas.g, bar, 50, 0, -1.0, "busy");
    lookAndFeel.drawProgressBar (canvas.g, bar, 0, 10, -1.0, {});

    bar.setSize (50, 10);
    lookAndFeel.drawProgressBar (canvas.g, bar, 50, 10, -1.0, {});
    EXPECT_FALSE (guitest::isBlank (canvas.image));
    bar.setLookAndFeel (nullptr);
}

TEST (MyLookAndFeelPainting, ComboBoxBodyIsNotDrawn)
{
    MyLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setSize (120, 24);

    Canvas canvas (120, 24);
    // The button is passed as pressed, with its area ending at 96 + 24 = 120, the right edge; even
    // then no arrow may appear.
    lookAndFeel.drawComboBox (canvas.g, 120, 24, true, 96, 0, 24, 24, box);
    EXPECT_TRUE (guitest::isBlank (canvas.image));
}

//==============================================================================
TEST (MyLookAndFeelV2Painting, UnconnectedButtonDrawsOnlyOpenOutline)
{
    MyLookAndFeelV2 lookAndFeel;
    juce::TextButton button;
    button.setSize (60, 30);
    button.setColour (juce::TextButton::buttonColourId, green);
    button.setColour (juce::TextButton::buttonOnColourId, red);

    // Eight mixes of toggled, hovered and pressed are painted. The toggle state alone picks the
    // outline colour, and no mix may add a fill.
    for (auto toggled : { false, true })
        for (auto over : { false, true })
            for (auto down : { false, true })
            {
                button.setToggleState (toggled, juce::dontSendNotification);
                Canvas canvas (60, 30);
                lookAndFeel.drawButtonBackground (canvas.g, button, blue, over, down);

                const auto outline = toggled ? red : green;
                EXPECT_EQ (canvas.at (30, 15).getAlpha(), 0) << "no fill";
                EXPECT_EQ (countNear (canvas.image, blue), 0);
                EXPECT_GT (countNear (canvas.image, outline, { 0, 26, 60, 4 }, 60, 0), 0) << "bottom edge";
                EXPECT_GT (countNear (canvas.image, outline, { 56, 5, 4, 10 }, 60, 0), 0) << "right edge";
                EXPECT_TRUE (guitest::isBlank (canvas.image.getClippedImage ({ 5, 0, 50, 1 }))) << "open at the top";
            }
}

TEST (MyLookAndFeelV2Painting, ConnectedButtonIsFilledWithSquareConnectedCorners)
{
    MyLookAndFeelV2 lookAndFeel;
    juce::TextButton button;
    button.setSize (60, 30);
    // One connected edge is enough to leave the open outline style: the button is now filled, and
    // its two left corners turn square to meet the neighbour.
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    button.setColour (juce::ComboBox::outlineColourId, green);

    Canvas canvas (60, 30);
    lookAndFeel.drawButtonBackground (canvas.g, button, blue, false, false);

    EXPECT_TRUE (isNear (canvas.at (30, 15), blue, 40)) << describe (canvas.at (30, 15));
    EXPECT_GT (canvas.at (1, 1).getAlpha(), 200) << "top-left is square";
    EXPECT_GT (canvas.at (1, 28).getAlpha(), 200) << "bottom-left is square";
    EXPECT_EQ (canvas.at (58, 1).getAlpha(), 0) << "top-right is rounded";
    EXPECT_EQ (canvas.at (58, 28).getAlpha(), 0) << "bottom-right is rounded";
}

TEST (MyLookAndFeelV2Painting, LabelHasOutlineButNoBackground)
{
    MyLookAndFeelV2 lookAndFeel;
    const auto label = colouredLabel ("Gain", 80);

    Canvas canvas (80, 24);
    lookAndFeel.drawLabel (canvas.g, *label);

    EXPECT_EQ (countNear (canvas.image, blue), 0);
    EXPECT_GT (countNear (canvas.image, red), 0);
    EXPECT_GT (countNear (canvas.image, green, { 0, 20, 80, 4 }, 60, 0), 0);
    // The top row is checked from x 14 to 65, leaving 14 pixels at each end where the side strokes
    // may curve in.
    EXPECT_TRUE (guitest::isBlank (canvas.image.getClippedImage ({ 14, 0, 52, 1 }))) << "open at the top";
}

TEST (MyLookAndFeelV2Painting, LinearTrackStopsShortOfThumb)
{
    MyLookAndFeelV2 lookAndFeel;
    juce::Slider slider;
    colourSliderParts (slider);

    Canvas farLeft (220, 20);
    lookAndFeel.drawLinearSlider (farLeft.g, 10, 0, 200, 20, 16.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    EXPECT_EQ (countNear (farLeft.image, red), 0) << "thumb within one diameter of the start: no value track";
    EXPECT_GT (countNear (farLeft.image, blue), 0);
    EXPECT_GT (countNear (farLeft.image, green), 0);

    Canvas middle (220, 20);
    // The thumb at 100 keeps about 6 pixels clear on both sides: red stops near 94, and blue
    // starts near 106 and runs to the track end at 10 + 200 = 210.
    lookAndFeel.drawLinearSlider (middle.g, 10, 0, 200, 20, 100.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    EXPECT_GT (countNear (middle.image, red, { 10, 0, 84, 20 }), 0);
    EXPECT_EQ (countNear (middle.image, red, { 95, 0, 125, 20 }), 0);
    EXPECT_EQ (countNear (middle.image, blue, { 0, 0, 106, 20 }), 0);
    EXPECT_GT (countNear (middle.image, blue, { 107, 0, 103, 20 }), 0);

    Canvas bar (220, 20);
    lookAndFeel.drawLinearSlider (bar.g, 10, 0, 200, 20, 60.0f, 0.0f, 0.0f, juce::Slider::LinearBar, slider);
    EXPECT_TRUE (isNear (bar.at (30, 10), red));
    EXPECT_EQ (bar.at (70, 10).getAlpha(), 0);
}

TEST (MyLookAndFeelV2Painting, RotaryArcsAroundThumbDot)
{
    MyLookAndFeelV2 lookAndFeel;
    juce::Slider slider;
    colourSliderParts (slider);

    const auto paint = [&] (int size, float pos)
    {
        Canvas canvas (size, size);
        lookAndFeel.drawRotarySlider (canvas.g, 0, 0, size, size, pos, -2.5f, 2.5f, slider);
        // juce::Image shares its pixels by reference count, so the returned image stays valid
        // after the canvas is gone.
        return canvas.image;
    };

    const auto half = paint (200, 0.5f);
    EXPECT_GT (countNear (half, red), 0);
    EXPECT_GT (countNear (half, blue), 0);
    EXPECT_GT (countNear (half, green, { 90, 10, 20, 20 }), 0) << "thumb dot at the top";

    // The arcs leave a gap of 1.2 * thumbSize / r0 = 0.072 rad on each side of the value.
    EXPECT_EQ (countNear (paint (200, 0.01f), red), 0);
    // At 0.99 the unreached part is 0.01 * 5 = 0.05 rad, shorter than the 0.072 rad gap, so no
    // blue arc is left to draw. Position 0.01 is the mirror case for red.
    EXPECT_EQ (countNear (paint (200, 0.99f), blue), 0);

    // R = 0.85 * r0 up to 15 is small: no thumb dot.
    EXPECT_EQ (countNear (paint (34, 0.5f), green), 0);
    // Size 34 gives 0.85 * 17 = 14.45, still small, and size 36 gives 0.85 * 18 = 15.3, so the dot
    // appears.
    EXPECT_GT (countNear (paint (36, 0.5f), green), 0);
}

TEST (MyLookAndFeelV2Painting, DisabledRotarySetsValueAlphaToHalf)
{
    MyLookAndFeelV2 lookAndFeel;
    juce::Slider slider;
    colourSliderParts (slider);
    // The fill starts out weaker than half so that setting and scaling alpha differ: a disabled
    // slider must show 0x80, more opaque than when enabled, where halving would give 0x20.
    slider.setColour (juce::Slider::rotarySliderFillColourId, red.withAlpha ((juce::uint8) 0x40));

    // Value arc at radius 84 around (100, 100), stroke 2.5 wide: pixel (100, 16) is fully covered.
    for (auto enabled : { true, false })
    {
        slider.setEnabled (enabled);
        Canvas canvas (200, 200);
        lookAndFeel.drawRotarySlider (canvas.g, 0, 0, 200, 200, 1.0f, -2.5f, 2.5f, slider);
        EXPECT_NEAR ((int) canvas.at (100, 16).getAlpha(), enabled ? 0x40 : 0x80, 2) << enabled;
    }
}

//==============================================================================
namespace
{
    struct KnobPictures
    {
        juce::Image base = guitest::solidImage (100, 100, blue);
        juce::Image knob = guitest::solidImage (100, 100, red);
    };
}

TEST (ImageKnobPainting, PointerMaskShowsBaseThroughSlot)
{
    KnobPictures pictures;
    MyImageLookAndFeel lookAndFeel;
    lookAndFeel.baseImage = pictures.base;
    lookAndFeel.knobImage = pictures.knob;
    juce::Slider slider;

    const auto paint = [&] (float pos)
    {
        Canvas canvas (100, 100);
        // With a range of 0 to pi, position 0 leaves the pointer unturned and position 1 gives it
        // exactly half a turn.
        lookAndFeel.drawRotarySlider (canvas.g, 0, 0, 100, 100, pos, 0.0f, juce::MathConstants<float>::pi, slider);
        return canvas.image;
    };

    const auto up = paint (0.0f);
    EXPECT_TRUE (isNear (up.getPixelAt (50, 10), blue)) << "slot at the top";
    EXPECT_TRUE (isNear (up.getPixelAt (20, 60), red));

    const auto down = paint (1.0f);   // turned by pi about the centre
    EXPECT_TRUE (isNear (down.getPixelAt (50, 90), blue));
    EXPECT_TRUE (isNear (down.getPixelAt (50, 10), red));

    // Repainting at the same size leaves the fitted mask where it is; a knob painted at zero
    // size (a text box taking all the room) must not collapse the shared mask for good.
    EXPECT_EQ (paint (0.0f).getPixelAt (50, 10), up.getPixelAt (50, 10));
    {
        Canvas empty (10, 10);
        lookAndFeel.drawRotarySlider (empty.g, 0, 0, 0, 10, 0.0f, 0.0f, 1.0f, slider);
    }
    // A path scaled to zero width cannot be stretched back, so the slot and the body are both
    // sampled again to show that the mask kept its shape.
    const auto afterEmpty = paint (0.0f);
    EXPECT_TRUE (isNear (afterEmpty.getPixelAt (50, 10), blue));
    EXPECT_TRUE (isNear (afterEmpty.getPixelAt (20, 60), red));

    // An empty pointer path selects the fallback bar: the knob shows only in a 6 % wide bar
    // that ends 17 % above the centre.
    lookAndFeel.pointerPath.clear();
    // In a 100 pixel picture the bar covers x 47 to 53 and y 0 to 33, so (50, 40) is below its end
    // and (45, 10) just left of it.
    const auto bar = paint (0.0f);
    EXPECT_TRUE (isNear (bar.getPixelAt (50, 10), red));
    EXPECT_TRUE (isNear (bar.getPixelAt (50, 40), blue));
    EXPECT_TRUE (isNear (bar.getPixelAt (20, 60), blue));
    EXPECT_TRUE (isNear (bar.getPixelAt (45, 10), blue));
}

TEST (ImageKnobPainting, WithoutKnobPictureFillsPointer)
{
    KnobPictures pictures;
    juce::Slider slider;

    MyImageLookAndFeel image;
    MyKnobLnFSwipe swipe;
    MyKnobLnFSwipeCenter centre;

    const struct { MyImageLookAndFeel* lookAndFeel; juce::Colour colour; } cases[] = {
        { &image,  juce::Colour (0xff808080) },
        { &swipe,  juce::Colour (0xff555555) },
        { &centre, juce::Colour (0xff555555) },
    };

    for (const auto& c : cases)
    {
        for (auto withPath : { true, false })
        {
            // Clearing lasts for the life of the object, so the run with a path has to come first.
            // Without a knob picture both runs must look alike.
            if (! withPath)
                c.lookAndFeel->pointerPath.clear();

            Canvas canvas (100, 100);
            c.lookAndFeel->drawRotarySlider (canvas.g, 0, 0, 100, 100, 0.0f, 0.0f, 0.0f, slider);
            EXPECT_TRUE (isNear (canvas.at (20, 60), c.colour, 2)) << describe (canvas.at (20, 60));
            EXPECT_EQ (canvas.at (50, 10).getAlpha(), 0) << "slot";
        }
    }

    // The pictures sit at the component origin even when the drawing area is offset.
    image.baseImage = pictures.base;
    // The drawing area covers x 40 to 139, yet the pointer fills x 0 to 99. So (5, 50) is painted
    // although outside the area, and (120, 50) stays empty although inside it.
    Canvas offset (140, 100);
    image.drawRotarySlider (offset.g, 40, 0, 100, 100, 0.0f, 0.0f, 1.0f, slider);
    EXPECT_TRUE (isNear (offset.at (5, 50), juce::Colour (0xff808080), 2));
    EXPECT_EQ (offset.at (120, 50).getAlpha(), 0);
}

namespace
{
    // Angles are in radians, clockwise from straight up, on the same scale as the start and end
    // angles of the slider.
    struct WedgeCase
    {
        float pos;
        std::vector<float> shown, hidden;   // angles where the knob picture shows or the base does
    };

    /** Paints a 100 x 100 knob over a rotary range of -2.5 to 2.5 rad and samples it 30 pixels
        from the centre. */
    void expectWedges (MyImageLookAndFeel& lookAndFeel, std::initializer_list<WedgeCase> cases)
    {
        KnobPictures pictures;
        lookAndFeel.knobImage = pictures.knob;
        lookAndFeel.baseImage = pictures.base;
        juce::Slider slider;
        const juce::Point<float> centre (50.0f, 50.0f);

        for (const auto& c : cases)
        {
            Canvas canvas (100, 100);
            lookAndFeel.drawRotarySlider (canvas.g, 0, 0, 100, 100, c.pos, -2.5f, 2.5f, slider);

            for (const auto& [angles, colour] : { std::make_pair (c.shown, red), std::make_pair (c.hidden, blue) })
                for (auto angle : angles)
                {
                    const auto p = pixelAt (centre, 30.0f, angle);
                    EXPECT_TRUE (isNear (canvas.at (p.x, p.y), colour))
                        << "pos " << c.pos << " angle " << angle << ": " << describe (canvas.at (p.x, p.y));
                }
        }
    }
}

TEST (ImageKnobPainting, SwipeRevealsFromStartToValue)
{
    MyKnobLnFSwipe lookAndFeel;
    // Position 0.5 maps to exactly 0 rad, so -0.1 and 0.1 straddle the edge. At position 1 the
    // full sweep shows, but pi, straight down, lies in the 2 * pi - 5 = 1.28 rad that the sweep
    // leaves out.
    expectWedges (lookAndFeel, {
        { 0.0f, { -2.4f, -2.25f },      { -2.1f, 0.0f, 2.4f } },       // 0.0614 of 5 rad: up to -2.193
        { 0.5f, { -2.4f, -0.1f },       { 0.1f, 2.4f } },
        { 1.0f, { -2.4f, 0.0f, 2.4f },  { juce::MathConstants<float>::pi } },
    });
}

TEST (ImageKnobPainting, CentreSwipeRevealsFromMiddle)
{
    MyKnobLnFSwipeCenter lookAndFeel;
    // The segment reaches 0.07 rad beyond the middle and beyond the value. At 0.5 that is -0.07 to
    // 0.07, so 0.05 shows and 0.15 does not. At 1 it ends at 2.5 + 0.07 = 2.57, between the
    // samples 2.55 and 2.7.
    expectWedges (lookAndFeel, {
        { 0.5f,  { -0.05f, 0.0f, 0.05f },  { -0.15f, 0.15f } },
        { 0.25f, { 0.03f, -0.7f, -1.28f }, { 0.15f, -1.45f } },   // 0.07 down to -1.32
        { 1.0f,  { -0.05f, 1.0f, 2.55f },  { -0.15f, 2.7f } },
    });
}

TEST (ImageKnobPainting, SwipeBarRevealsKnobPictureUpToValue)
{
    KnobPictures pictures;
    MyKnobLnFSwipe swipe;
    MyKnobLnFSwipeCenter centre;
    juce::Slider slider;
    colourSliderParts (slider);
    // The plain bar has to be green here, because red would look the same as the knob picture.
    slider.setColour (juce::Slider::trackColourId, green);

    // The cast gives both list elements one type, which the loop needs to deduce its initializer
    // list.
    for (MyKnobLnFSwipe* lookAndFeel : { &swipe, static_cast<MyKnobLnFSwipe*> (&centre) })
    {
        for (auto withPicture : { false, true })
        {
            lookAndFeel->knobImage = withPicture ? pictures.knob : juce::Image();

            Canvas canvas (100, 20);
            lookAndFeel->drawLinearSlider (canvas.g, 0, 0, 100, 20, 40.0f, 0.0f, 0.0f, juce::Slider::LinearBar, slider);

            // The centre swipe always fills the plain bar.
            const auto expected = withPicture && lookAndFeel == &swipe ? red : green;
            EXPECT_TRUE (isNear (canvas.at (20, 10), expected)) << describe (canvas.at (20, 10));
            EXPECT_EQ (canvas.at (60, 10).getAlpha(), 0);
        }
    }
}

TEST (ImageKnobPainting, CentreSwipeLinearTrackRunsFromMiddle)
{
    MyKnobLnFSwipeCenter lookAndFeel;
    juce::Slider slider;
    colourSliderParts (slider);

    // The middle of the track is x 100. With the thumb to its right at 150, red runs from the
    // middle towards the thumb and no blue appears.
    Canvas right (200, 20);
    lookAndFeel.drawLinearSlider (right.g, 0, 0, 200, 20, 150.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    EXPECT_EQ (countNear (right.image, red, { 0, 0, 99, 20 }), 0);
    EXPECT_GT (countNear (right.image, red, { 101, 0, 40, 20 }), 0);
    EXPECT_EQ (countNear (right.image, blue), 0);

    // Left of the middle the picture is not mirrored: there is no red, and blue covers the stretch
    // beyond the thumb at 50.
    Canvas left (200, 20);
    lookAndFeel.drawLinearSlider (left.g, 0, 0, 200, 20, 50.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    EXPECT_EQ (countNear (left.image, red), 0);
    EXPECT_GT (countNear (left.image, blue, { 60, 0, 140, 20 }), 0) << "from the right end to the thumb";
    EXPECT_EQ (countNear (left.image, blue, { 0, 0, 43, 20 }), 0);
}

TEST (ImageKnobPainting, SwipeLabelSkipsEditingAndDimsWhenDisabled)
{
    MyKnobLnFSwipe lookAndFeel;
    const auto labelOwner = colouredLabel ("12.5 dB", 100);
    auto& label = *labelOwner;

    // Glyph edges are antialiased and thus partly transparent, so the highest alpha in the image
    // stands for the opacity of the text.
    const auto strongestAlpha = [&]
    {
        Canvas canvas (100, 24);
        lookAndFeel.drawLabel (canvas.g, label);
        EXPECT_EQ (countNear (canvas.image, blue), 0) << "no background";
        EXPECT_EQ (countNear (canvas.image, green), 0) << "no outline";

        int strongest = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 100; ++x)
                strongest = juce::jmax (strongest, (int) canvas.at (x, y).getAlpha());
        return strongest;
    };

    EXPECT_EQ (strongestAlpha(), 255);

    label.setEnabled (false);
    EXPECT_NEAR (strongestAlpha(), 128, 2);

    label.setEnabled (true);
    label.setEditable (true);
    {
        // The inner block ends this object's life right after the editor opens, so later
        // assertions count again.
        const testsupport::AllowAssertions offScreenFocus;   // the editor cannot take focus headless
        label.showEditor();
    }
    // Without an open editor the zero below would say nothing about editing, so the test stops
    // here.
    ASSERT_TRUE (label.isBeingEdited());
    EXPECT_EQ (strongestAlpha(), 0);
    label.hideEditor (true);
}
