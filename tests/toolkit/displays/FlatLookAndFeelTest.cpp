/*
 * Renders parts of MyFlatLookAndFeel off screen and checks the result pixel by pixel, either at
 * single points or by counting the pixels near a colour. Slider, button, combo box and label parts
 * get distinct pure colours, so the colour of a pixel tells which part painted it, and an alpha of
 * 0 means nothing was painted there. Rotary tests mostly go through paintRotary and then sample at
 * an angle and radius, while the others draw straight onto a Canvas. Every test builds its own
 * look-and-feel and components, so tests share only constants and can run in any order. Within a
 * test, colours and enabled or toggle state must be set before the draw call that reads them.
 */
#include "GuiTestHelpers.h"

using guitest::Canvas;
using guitest::colourSliderParts;
using guitest::countNear;
using guitest::isNear;
using guitest::pixelAt;

namespace
{
    const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff), white (0xffffffff);

    // Includes the alpha in the hex text, because a failed pixel check can come from low coverage
    // as well as from a wrong colour.
    std::string describe (juce::Colour c)   { return c.toDisplayString (true).toStdString(); }

    /** Mostly covered by the colour: an antialiased pixel on a thin stroke is not fully opaque. */
    bool looksLike (juce::Colour actual, juce::Colour expected)
    {
        // Alpha is tested first and then forced to opaque, so the comparison sees the hue alone. A
        // pure red pixel at alpha 150 passes, while one at alpha 90 fails however red it is.
        return actual.getAlpha() > 100 && isNear (actual.withAlpha (1.0f), expected);
    }

    // Symmetric around 0, so proportion 0.5 lands on angle 0: -2.5 + 0.5 * 5 = 0. In the half-way
    // tests, negative angles therefore lie on the value side and positive ones on the part not yet
    // reached.
    constexpr float startAngle = -2.5f, endAngle = 2.5f;

    juce::Image paintRotary (MyFlatLookAndFeel& lookAndFeel, juce::Slider& slider, int size, float pos)
    {
        // A fresh canvas for each call keeps one painting from leaving pixels in the next. The
        // returned juce::Image is a reference-counted handle, so its pixels outlive the canvas.
        Canvas canvas (size, size);
        lookAndFeel.drawRotarySlider (canvas.g, 0, 0, size, size, pos, startAngle, endAngle, slider);
        return canvas.image;
    }

    juce::Colour sample (const juce::Image& image, juce::Point<float> centre, float radius, float angle)
    {
        const auto p = pixelAt (centre, radius, angle);
        return image.getPixelAt (p.x, p.y);
    }
}

//==============================================================================
TEST (MyFlatLookAndFeel, RotaryGeometryAt100)
{
    MyFlatLookAndFeel lookAndFeel;
    // The expected numbers follow from the 100 pixel square: half of it is 50, 0.85 * 50 = 42.5,
    // and the arc runs one pixel further in at 41.5.
    const auto knob = lookAndFeel.getRotaryGeometry (0, 100, 100, 0.0f, startAngle, endAngle);

    EXPECT_FLOAT_EQ (knob.r0, 50.0f);
    EXPECT_FLOAT_EQ (knob.R, 42.5f);
    EXPECT_FLOAT_EQ (knob.arcRadius, 41.5f);
    EXPECT_FLOAT_EQ (knob.gap, 0.144f);
    EXPECT_EQ (knob.centre, juce::Point<float> (50.0f, 50.0f));

    // A wide slider puts the knob at its right end, a tall one at its top.
    EXPECT_EQ (lookAndFeel.getRotaryGeometry (0, 300, 100, 0.0f, startAngle, endAngle).centre, juce::Point<float> (250.0f, 50.0f));
    // The first argument shifts the knob down: 10 + 50 = 60. Of the 300 pixel height only the top
    // 100 are used.
    EXPECT_EQ (lookAndFeel.getRotaryGeometry (10, 100, 300, 0.0f, startAngle, endAngle).centre, juce::Point<float> (50.0f, 60.0f));

    // Painted at proportion 0: no value arc, the remaining arc from 0.144 rad after the start,
    // and the thumb dot on the arc at the start angle.
    juce::Slider slider;
    colourSliderParts (slider);
    const auto image = paintRotary (lookAndFeel, slider, 100, 0.0f);
    const juce::Point<float> centre (50.0f, 50.0f);

    EXPECT_EQ (countNear (image, red), 0);
    EXPECT_TRUE (looksLike (sample (image, centre, 41.5f, startAngle), green)) << describe (sample (image, centre, 41.5f, startAngle));

    // Offsets from the start angle, all beyond the 0.144 gap. The last one, 4.9, is 0.1 short of
    // the full sweep of 5, which shows that the remaining arc has no gap at its far end.
    for (auto angle : { 0.2f, 0.5f, 2.0f, 4.9f })
        EXPECT_TRUE (looksLike (sample (image, centre, 41.5f, startAngle + angle), blue)) << angle;

    // Just inside the gap, past the dot's radius of 3 (0.072 rad at 41.5): nothing.
    EXPECT_EQ (sample (image, centre, 41.5f, startAngle + 0.11f).getAlpha(), 0);

    // At the end the value arc stops 0.144 rad before it and there is no remaining arc.
    const auto full = paintRotary (lookAndFeel, slider, 100, 1.0f);
    EXPECT_EQ (countNear (full, blue), 0);
    EXPECT_TRUE (looksLike (sample (full, centre, 41.5f, endAngle - 0.2f), red));
    // 0.11 rad at radius 41.5 is about 4.6 pixels from the dot's centre: outside the dot, which
    // ends at 3, and still inside the gap, which ends at about 6.
    EXPECT_EQ (sample (full, centre, 41.5f, endAngle - 0.11f).getAlpha(), 0);
}

TEST (MyFlatLookAndFeel, SmallRotaryAt20HasThickValueArcAndNoThumb)
{
    MyFlatLookAndFeel lookAndFeel;
    juce::Slider slider;
    colourSliderParts (slider);

    const auto knob = lookAndFeel.getRotaryGeometry (0, 20, 20, 0.5f, startAngle, endAngle);
    EXPECT_FLOAT_EQ (knob.R, 8.5f);
    EXPECT_FLOAT_EQ (knob.arcRadius, 7.5f);

    // Scaled up 10 times so the 0.35 R = 2.975 pixel stroke can be measured to a tenth of a pixel.
    Canvas canvas (200, 200);
    // The transform has to be in place before drawing. It moves the centre from 10 to 100 and the
    // arc radius from 7.5 to 75, while the slider code still works with size 20 and so picks the
    // small style.
    canvas.g.addTransform (juce::AffineTransform::scale (10.0f));
    lookAndFeel.drawRotarySlider (canvas.g, 0, 0, 20, 20, 0.5f, startAngle, endAngle, slider);
    const auto image = canvas.image;
    const juce::Point<float> centre (100.0f, 100.0f);

    EXPECT_EQ (countNear (image, green), 0) << "no thumb dot";

    // The value arc runs right up to the value angle (no gap) and spans 75 +- 14.9 scaled pixels.
    EXPECT_TRUE (looksLike (sample (image, centre, 75.0f, -0.05f), red));
    // The stroke is 29.75 scaled pixels wide and reaches from about 60.1 to 89.9. Radii 61 and 89
    // sit just inside its edges, 59 and 91 just outside, so a small change of width fails one of
    // the pairs.
    EXPECT_TRUE (looksLike (sample (image, centre, 61.0f, -1.0f), red));
    EXPECT_TRUE (looksLike (sample (image, centre, 89.0f, -1.0f), red));
    EXPECT_EQ (sample (image, centre, 59.0f, -1.0f).getAlpha(), 0);
    EXPECT_EQ (sample (image, centre, 91.0f, -1.0f).getAlpha(), 0);

    // The part not yet reached, 2 pixels thick, starts at the value angle.
    EXPECT_TRUE (looksLike (sample (image, centre, 75.0f, 0.05f), blue));
    EXPECT_TRUE (looksLike (sample (image, centre, 75.0f, 1.0f), blue));
    // Two pixels become 20 when scaled, so this arc covers radii 65 to 85 and leaves 63 empty,
    // where the thicker value arc would have painted.
    EXPECT_EQ (sample (image, centre, 63.0f, 1.0f).getAlpha(), 0);
}

TEST (MyFlatLookAndFeel, RotaryStyleSwitchesAboveRingRadius10)
{
    // r = 11.5 gives R = 9.775 (small); r = 12 gives R = 10.2 (large, with the thumb dot).
    MyFlatLookAndFeel lookAndFeel;
    juce::Slider slider;
    colourSliderParts (slider);

    // Green is the thumb's colour, so its presence alone tells the two styles apart. Sizes 23 and
    // 24 are the nearest whole sizes on either side of the switch.
    EXPECT_EQ (countNear (paintRotary (lookAndFeel, slider, 23, 0.5f), green), 0);
    EXPECT_GT (countNear (paintRotary (lookAndFeel, slider, 24, 0.5f), green), 0);
}

TEST (MyFlatLookAndFeel, DisabledRotaryTakesColoursAtHalfAlpha)
{
    MyFlatLookAndFeel lookAndFeel;
    juce::Slider slider;
    colourSliderParts (slider);
    const juce::Point<float> centre (100.0f, 100.0f);

    // R = 85, arc radius 84: the value arc (2.5 wide) and the remaining arc (2 wide) cover the
    // sampled pixels completely, so their alpha is the colour's.
    for (auto enabled : { true, false })
    {
        slider.setEnabled (enabled);
        const auto image = paintRotary (lookAndFeel, slider, 200, 0.5f);
        const int expected = enabled ? 0xff : 0x80;

        EXPECT_NEAR ((int) sample (image, centre, 84.0f, -1.0f).getAlpha(), expected, 3) << enabled;
        // The wide tolerance still keeps the two states apart: enabled needs at least 255 - 40 =
        // 215, disabled at most 128 + 40 = 168.
        EXPECT_NEAR ((int) sample (image, centre, 84.0f, 1.0f).getAlpha(), expected, 40) << enabled;
        // Angle 0 is the value angle at proportion 0.5, so this pixel belongs to the thumb dot and
        // not to an arc.
        EXPECT_NEAR ((int) sample (image, centre, 84.0f, 0.0f).getAlpha(), expected, 3) << "thumb " << enabled;
    }
}

//==============================================================================
TEST (MyFlatLookAndFeel, LinearValueTrackStopsOneThumbShortOfThumb)
{
    MyFlatLookAndFeel lookAndFeel;
    juce::Slider slider;
    colourSliderParts (slider);

    // thumbSize 6: a thumb within 6 pixels of the start leaves no room for a value track.
    const struct { float pos; bool valueTrack; } cases[] = { { 16.0f, false }, { 15.0f, false }, { 30.0f, true } };

    for (const auto& c : cases)
    {
        Canvas canvas (220, 20);
        lookAndFeel.drawLinearSlider (canvas.g, 10, 0, 200, 20, c.pos, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
        EXPECT_EQ (countNear (canvas.image, red) > 0, c.valueTrack) << c.pos;
        EXPECT_GT (countNear (canvas.image, blue), 0) << c.pos;
        EXPECT_GT (countNear (canvas.image, green), 0) << c.pos;
        // Rectangles are x, y, width, height. For the thumb at 30 the value track ends at 30 - 6 =
        // 24, so no red may appear from x = 25 on, and no blue left of x = 35.
        EXPECT_EQ (countNear (canvas.image, red, { (int) c.pos - 5, 0, 220, 20 }), 0) << "gap before the thumb";
        EXPECT_EQ (countNear (canvas.image, blue, { 0, 0, (int) c.pos + 5, 20 }), 0) << "gap after the thumb";
    }

    // Vertical: the value part rises from the bottom.
    Canvas vertical (20, 220);
    // The track covers y = 10 to 210 and y grows downwards, so 180 is below the thumb at 100, on
    // the value side, and 40 is above it.
    lookAndFeel.drawLinearSlider (vertical.g, 0, 10, 20, 200, 100.0f, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
    EXPECT_TRUE (isNear (vertical.at (10, 180), red));
    EXPECT_TRUE (isNear (vertical.at (10, 40), blue));
    EXPECT_TRUE (isNear (vertical.at (10, 100), green));

    Canvas bar (220, 20);
    // A bar is filled from its start at 10 up to the value at 60. Beyond that the canvas stays
    // transparent, and neither a thumb nor a remaining track is drawn.
    lookAndFeel.drawLinearSlider (bar.g, 10, 0, 200, 20, 60.0f, 0.0f, 0.0f, juce::Slider::LinearBar, slider);
    EXPECT_TRUE (isNear (bar.at (30, 10), red));
    EXPECT_EQ (bar.at (70, 10).getAlpha(), 0);
    EXPECT_EQ (countNear (bar.image, green), 0);
}

TEST (MyFlatLookAndFeel, TwoValueDotsAndTrack)
{
    MyFlatLookAndFeel lookAndFeel;
    juce::Slider slider;
    colourSliderParts (slider);

    // The track appears when the distance between the dots exceeds 4 times x. With x = 0 a span of
    // 2 is enough and a span of 0 is not. With x = 10 the dots move out by 10 at each end, so 60
    // and 160 become 50 and 170, and their distance of 120 is above 40.
    const struct
    {
        juce::Slider::SliderStyle style;
        int x;
        float minPos, maxPos;
        float dot1, dot2;    // dot centres along the slider
        bool track;
    } cases[] = {
        { juce::Slider::TwoValueHorizontal,   0, 50.0f, 150.0f, 50.0f, 150.0f, true },
        { juce::Slider::TwoValueHorizontal,   0, 50.0f, 52.0f,  50.0f, 52.0f,  true },    // any positive span
        { juce::Slider::TwoValueHorizontal,   0, 80.0f, 80.0f,  80.0f, 80.0f,  false },
        { juce::Slider::ThreeValueHorizontal, 0, 50.0f, 150.0f, 50.0f, 150.0f, true },
        { juce::Slider::TwoValueHorizontal,   10, 60.0f, 160.0f, 50.0f, 170.0f, true },   // pushed out by x
        { juce::Slider::TwoValueHorizontal,   10, 60.0f, 75.0f, 50.0f, 85.0f,  false },   // 35 is not above 4 x
    };

    for (const auto& c : cases)
    {
        Canvas canvas (200, 20);
        // The current value is fixed at 100, away from the dots in all cases, so a third dot for
        // it would show up in the columns from 95 to 104.
        lookAndFeel.drawLinearSlider (canvas.g, c.x, 0, 180, 20, 100.0f, c.minPos, c.maxPos, c.style, slider);

        // The dots' upper halves, above the 2.5 pixel track along the middle.
        EXPECT_TRUE (looksLike (canvas.at ((int) c.dot1, 7), green)) << c.minPos << ": " << describe (canvas.at ((int) c.dot1, 7));
        EXPECT_TRUE (looksLike (canvas.at ((int) c.dot2, 7), green)) << c.maxPos;
        // Looks for green to the right of the first dot. Dots at 50 and 52 merge, leaving none
        // from x = 55 on, while dots 35 or more apart leave the second one clearly visible there.
        EXPECT_EQ (countNear (canvas.image, green, { (int) c.dot1 + 5, 0, 200, 20 }) > 0, c.dot2 - c.dot1 > 8.0f) << "only two dots";
        EXPECT_EQ (countNear (canvas.image, green, { 95, 0, 10, 20 }), 0) << "no dot at the current value";
        EXPECT_EQ (countNear (canvas.image, red, {}, 40, 100) > 0, c.track) << c.minPos << " .. " << c.maxPos;
        EXPECT_EQ (countNear (canvas.image, blue), 0) << "no track for the part not yet reached";
    }

    // Vertical: two dots across the middle of the component, no track.
    Canvas vertical (20, 200);
    // The minimum is passed as 150 and the maximum as 50 because y grows downwards and the lower
    // value sits nearer the bottom.
    lookAndFeel.drawLinearSlider (vertical.g, 0, 0, 20, 200, 100.0f, 150.0f, 50.0f, juce::Slider::TwoValueVertical, slider);
    EXPECT_TRUE (isNear (vertical.at (10, 150), green));
    EXPECT_TRUE (isNear (vertical.at (10, 50), green));
    EXPECT_EQ (countNear (vertical.image, red, {}, 40, 100), 0);
}

//==============================================================================
TEST (MyFlatLookAndFeel, ButtonBackgroundIsFilledRoundedInButtonColour)
{
    MyFlatLookAndFeel lookAndFeel;
    juce::TextButton button;
    button.setSize (80, 30);
    button.setColour (juce::TextButton::buttonColourId, red);

    for (auto over : { false, true })
        for (auto down : { false, true })
        {
            Canvas canvas (80, 30);
            // Blue is passed as the background colour although the button's own colour is red, so
            // any use of the argument would show. The four runs cover each combination of over and
            // down.
            lookAndFeel.drawButtonBackground (canvas.g, button, blue, over, down);
            EXPECT_EQ (canvas.at (40, 15), red) << "the colour argument and states are not used";
            EXPECT_EQ (canvas.at (0, 15), red) << "no inset";
            EXPECT_EQ (canvas.at (0, 0).getAlpha(), 0) << "corner rounded by 12";
            EXPECT_EQ (countNear (canvas.image, blue), 0);
        }
}

TEST (MyFlatLookAndFeel, ButtonTextInToggleColourAtHalfAlphaWhenDisabled)
{
    MyFlatLookAndFeel lookAndFeel;
    juce::TextButton button ("Mode");
    button.setSize (120, 40);
    button.setColour (juce::TextButton::textColourOffId, white);
    button.setColour (juce::TextButton::textColourOnId, green);

    // Takes the highest alpha among pixels of the given colour, since glyph edges are antialiased
    // and only the inside of a stroke reaches the full text alpha. Returns 0 if the colour does
    // not occur, which fails every case below.
    const auto maxAlphaOf = [] (const juce::Image& image, juce::Colour colour)
    {
        int maxAlpha = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (isNear (image.getPixelAt (x, y).withAlpha (1.0f), colour, 8))
                    maxAlpha = juce::jmax (maxAlpha, (int) image.getPixelAt (x, y).getAlpha());

        return maxAlpha;
    };

    // On and off text have different colours, so a mix-up finds no matching pixel. Half alpha is
    // 255 * 0.5 = 127.5, hence 128 with a tolerance of 1.
    const struct { bool enabled, toggled; juce::Colour colour; int alpha; } cases[] = {
        { true,  false, white, 255 },
        { false, false, white, 128 },
        { true,  true,  green, 255 },
        { false, true,  green, 128 },
    };

    for (const auto& c : cases)
    {
        button.setEnabled (c.enabled);
        button.setToggleState (c.toggled, juce::dontSendNotification);

        Canvas canvas (120, 40);
        lookAndFeel.drawButtonText (canvas.g, button, false, false);
        EXPECT_NEAR (maxAlphaOf (canvas.image, c.colour), c.alpha, 1) << c.enabled << c.toggled;
    }

    // The text is plain, not bold: the bold outline look draws visibly more ink.
    MyLookAndFeelV2 bold;
    // The last case above left the button disabled and toggled on. Both are reset so that the two
    // looks draw the same white text at full alpha and differ only in weight.
    button.setEnabled (true);
    button.setToggleState (false, juce::dontSendNotification);
    Canvas plainText (120, 40), boldText (120, 40);
    lookAndFeel.drawButtonText (plainText.g, button, false, false);
    bold.drawButtonText (boldText.g, button, false, false);
    // Integer form of plain < 0.8 * bold. With 100 plain pixels the bold text needs more than 125,
    // so a slight difference in rendering is not enough to pass.
    EXPECT_LT (countNear (plainText.image, white, {}, 40, 100) * 5, countNear (boldText.image, white, {}, 40, 100) * 4);
}

TEST (MyFlatLookAndFeel, ComboBoxFilledWithOnePixelOutline)
{
    MyFlatLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setSize (120, 40);
    box.setColour (juce::ComboBox::backgroundColourId, blue);
    box.setColour (juce::ComboBox::outlineColourId, green);

    Canvas canvas (120, 40);
    // The four numbers after the button state are the arrow button's x, y, width and height, here
    // the rightmost 24 pixels. The points checked for blue lie to the left of it.
    lookAndFeel.drawComboBox (canvas.g, 120, 40, false, 96, 0, 24, 40, box);
    EXPECT_EQ (canvas.at (60, 20), blue);
    EXPECT_EQ (canvas.at (60, 0), green);
    EXPECT_EQ (canvas.at (0, 0), green) << "the square outline covers the rounded corner";
    EXPECT_EQ (canvas.at (119, 39), green);
    // One row below the green edge is already background, which limits the outline to one pixel.
    EXPECT_EQ (canvas.at (60, 1), blue);
    EXPECT_EQ (countNear (canvas.image, red), 0);
}

TEST (MyFlatLookAndFeel, LabelFilledWithSliderTextColourAndNoOutline)
{
    MyFlatLookAndFeel lookAndFeel;
    juce::Label label ({}, "Gain");
    label.setSize (100, 30);
    // The label's own text and outline colours are both red, so any red pixel reveals that one of
    // them was used in place of the slider's text colour.
    label.setColour (juce::Label::backgroundColourId, blue);
    label.setColour (juce::Label::textColourId, red);
    label.setColour (juce::Label::outlineColourId, red);
    label.setColour (juce::Slider::textBoxTextColourId, white);

    for (auto enabled : { true, false })
    {
        label.setEnabled (enabled);
        Canvas canvas (100, 30);
        lookAndFeel.drawLabel (canvas.g, label);

        // Checked in both states, so disabling must dim the text but leave the background at full
        // strength.
        EXPECT_EQ (canvas.at (95, 15), blue) << "background";
        EXPECT_EQ (canvas.at (0, 0).getAlpha(), 0) << "rounded corner";
        EXPECT_EQ (countNear (canvas.image, red, {}, 60, 0), 0) << "neither the label text colour nor an outline";

        // Left-justified text in the slider text colour, blended over the blue background.
        const auto brightest = [&canvas]
        {
            int best = 0;
            for (int x = 0; x < 40; ++x)
                for (int y = 0; y < 30; ++y)
                    best = juce::jmax (best, (int) canvas.at (x, y).getRed());
            return best;
        }();

        EXPECT_NEAR (brightest, enabled ? 255 : 128, 2) << enabled;
        EXPECT_EQ (countNear (canvas.image, white, { 50, 0, 50, 30 }, 60, 0), 0) << "nothing on the right";
    }
}
