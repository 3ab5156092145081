// Paints buttons, labels, linear sliders and rotary knobs with open outlines, thin strokes and
// small dots. Each draw callback looks up its colours in the component and reads the public size
// fields afresh, so nothing is cached between paints. Linear sliders first pass through a bar or
// single-value stage, and its result decides whether two-thumb drawing follows. Rotary sliders
// first compute a geometry struct, which then feeds either the large or the small arc painter. The
// Graphics colour is shared state: the path and line helpers stroke with whatever was set last, so
// each setColour must come before its stroke.
MyLookAndFeelV2::MyLookAndFeelV2() = default;
MyLookAndFeelV2::~MyLookAndFeelV2() = default;

//==============================================================================
juce::Path MyLookAndFeelV2::createOpenOutline (float W, float H, float cs)
{
    // The control points sit 0.45 cs from the corner, 0.55 cs from each curve end, which comes
    // close to a quarter circle. With W = 99, H = 29 and cs = 12, k is 5.4 and the right corner
    // runs from (99, 17) through (99, 23.6) and (93.6, 29) to (87, 29).
    const auto k = 0.45f * cs;

    juce::Path outline;
    outline.startNewSubPath (W, 1.0f);
    outline.lineTo (W, H - cs);
    outline.cubicTo (W, H - k, W - k, H, W - cs, H);
    outline.lineTo (cs + 1.0f, H);
    outline.cubicTo (k + 1.0f, H, 1.0f, H - k, 1.0f, H - cs);
    // The sub-path is left unclosed on purpose of shape: closing it would add a line along the top
    // when it is stroked.
    outline.lineTo (1.0f, 1.0f);
    return outline;
}

void MyLookAndFeelV2::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // This colour serves only the connected shape's fill; the open outline further down sets its
    // own, so there hover and press change nothing.
    g.setColour (getButtonBaseColour (button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));

    const auto W = (float) button.getWidth() - 1.0f;
    const auto H = (float) button.getHeight() - 1.0f;
    // Clamped at zero so that a button without size never yields a negative rectangle or corner
    // radius.
    const auto w1 = (float) juce::jmax (0, button.getWidth() - 1);
    const auto h1 = (float) juce::jmax (0, button.getHeight() - 1);

    const auto left = button.isConnectedOnLeft();
    const auto right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop();
    const auto bottom = button.isConnectedOnBottom();

    if (left || right || top || bottom)
    {
        juce::Path shape;
        // A corner is rounded only if neither of its two sides is connected: joined on the right
        // alone, both right corners are square and both left ones round. The half-pixel offset
        // keeps the one-pixel stroke inside the button: at width 100 the shape spans 0.5 to 99.5
        // and the stroke 0 to 100.
        shape.addRoundedRectangle (0.5f, 0.5f, w1, h1, outlineCornerSize, outlineCornerSize,
                                   ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
        g.fillPath (shape);

        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
        return;
    }

    // Not connected: no fill at all, only the open outline in the toggle-state colour.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                            : juce::TextButton::buttonColourId));
    // On narrow buttons the corner size shrinks to half the width: 17 pixels wide gives w1 = 16
    // and a corner of 8 instead of 12.
    g.strokePath (createOpenOutline (W, H, juce::jmin (0.5f * w1, outlineCornerSize)), juce::PathStrokeType (1.0f));
}

void MyLookAndFeelV2::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawTextButtonText (g, button, button.getLocalBounds(), buttonTextBold);
}

// Both branches end by leaving a colour set for the outline stroke they share. The text is painted
// only while the label is not being edited, because the label's text editor shows it during
// editing.
void MyLookAndFeelV2::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (label.isBeingEdited())
    {
        if (label.isEnabled())
        {
            g.setFont (juce::Font (labelFontProportion * (float) label.getHeight()));
            g.setColour (label.findColour (juce::Label::outlineColourId));
        }
    }
    else
    {
        const auto border = getLabelBorderSize (label);
        const auto inner = border.subtractedFrom (label.getLocalBounds());

        auto font = getLabelFont (label);
        // Replaces whatever height getLabelFont chose, keeping its typeface and style. A label 30
        // pixels high with a border of 1 above and below has an inner height of 28, so a
        // proportion of 0.6 gives 16.8.
        font.setHeight (labelFontProportion * (float) inner.getHeight());

        g.setFont (font);
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
        g.drawText (label.getText(), inner.toFloat(), label.getJustificationType(), true);

        // Set again after the text, whose colour may be at half alpha; the outline does not fade
        // with a disabled label.
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    const auto cs = juce::jmin (0.5f * (float) label.getWidth(), outlineCornerSize);
    g.strokePath (createOpenOutline ((float) label.getWidth() - 1.0f, (float) label.getHeight() - 1.0f, cs),
                  juce::PathStrokeType (1.0f));
}

//==============================================================================
bool MyLookAndFeelV2::isHorizontalStyle (juce::Slider::SliderStyle style)
{
    // Callers treat every style not listed here as vertical.
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
        || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}

bool MyLookAndFeelV2::isBarStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
}

bool MyLookAndFeelV2::isMultiValueStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical
        || style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical;
}

// The butt caps end the stroke exactly at its end points. Rounded caps would add half the
// thickness at each end and eat into the space kept free around a thumb.
void MyLookAndFeelV2::strokeLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness,
                                  juce::PathStrokeType::JointStyle joint)
{
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);
    g.strokePath (line, juce::PathStrokeType (thickness, joint, juce::PathStrokeType::butt));
}

void MyLookAndFeelV2::fillThumb (juce::Graphics& g, juce::Point<float> centre, juce::Colour colour) const
{
    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (thumbSize, thumbSize).withCentre (centre));
}

// The first point is the low-value end. For a vertical track that is the bottom, since y grows
// downwards while the value grows upwards.
std::pair<juce::Point<float>, juce::Point<float>> MyLookAndFeelV2::getTrackEnds (int x, int y, int width, int height, bool horizontal)
{
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    if (horizontal)
        return { { fx, fy + fh / 2.0f }, { fx + fw, fy + fh / 2.0f } };

    return { { fx + fw / 2.0f, fy + fh }, { fx + fw / 2.0f, fy } };
}

// A horizontal bar grows from the left edge to sliderPos, a vertical one from the bottom edge up
// to it. In a 20 by 100 area at the origin with sliderPos = 30, the vertical bar is 19 wide, inset
// by 0.5 on each side, and 70 high.
juce::Rectangle<float> MyLookAndFeelV2::getBarArea (int x, int y, int width, int height, float sliderPos, bool horizontal)
{
    return horizontal ? juce::Rectangle<float> ((float) x, (float) y + 0.5f, sliderPos - (float) x, (float) height - 1.0f)
                      : juce::Rectangle<float> ((float) x + 0.5f, sliderPos, (float) width - 1.0f, (float) (y + height) - sliderPos);
}

void MyLookAndFeelV2::drawSingleValueTrack (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            bool horizontal, juce::Slider& slider)
{
    // Used as the distance from the thumb centre to each line, while the dot reaches only half as
    // far. With x = 0, width 100, sliderPos = 40 and t = 6, the value line covers 0 to 34, the dot
    // 37 to 43 and the rest 46 to 100.
    const auto t = thumbSize;
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    const auto [start, end] = getTrackEnds (x, y, width, height, horizontal);
    const juce::Point<float> thumb = horizontal ? juce::Point<float> (sliderPos, fy + fh / 2.0f) : juce::Point<float> (fx + fw / 2.0f, sliderPos);

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));

    // Near the end of the track the remaining part would have no length or run backwards, so it is
    // skipped; the value part below has the same guard at the start.
    if (horizontal && fx + fw > thumb.x + t)
        strokeLine (g, { thumb.x + t, thumb.y }, end, outlineWidth);
    else if (! horizontal && thumb.y - t > fy)
        strokeLine (g, { thumb.x, thumb.y - t }, end, outlineWidth);

    g.setColour (slider.findColour (juce::Slider::trackColourId));

    if (horizontal && thumb.x - t > fx)
        strokeLine (g, start, { thumb.x - t, thumb.y }, trackWidth * 0.5f);
    else if (! horizontal && fy + fh > thumb.y + t)
        strokeLine (g, start, { thumb.x, thumb.y + t }, trackWidth * 0.5f);

    fillThumb (g, thumb, slider.findColour (juce::Slider::thumbColourId));
}

// The result tells drawLinearSlider whether painting is finished. The multi-value test has to
// precede the last call, which takes every style that is left.
bool MyLookAndFeelV2::drawBarOrSingleValueSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                  juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto horizontal = isHorizontalStyle (style);

    if (isBarStyle (style))
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.fillRect (getBarArea (x, y, width, height, sliderPos, horizontal));
        return true;
    }

    if (isMultiValueStyle (style))
        return false;

    drawSingleValueTrack (g, x, y, width, height, sliderPos, horizontal, slider);
    return true;
}

void MyLookAndFeelV2::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float minSliderPos, float maxSliderPos,
                                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (drawBarOrSingleValueSlider (g, x, y, width, height, sliderPos, style, slider))
        return;

    const auto horizontal = isHorizontalStyle (style);
    const auto t = thumbSize;
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    const auto [start, end] = getTrackEnds (x, y, width, height, horizontal);

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    // Drawn over the full length first, so the dots and the value span painted later lie on top of
    // it.
    strokeLine (g, start, end, trackWidth * 0.5f);

    // The thumb positions are measured without the drawing area's offset, as JUCE passes them.
    const auto p1 = horizontal ? juce::Point<float> (minSliderPos, fh / 2.0f) : juce::Point<float> (fw / 2.0f, minSliderPos);
    const auto p2 = horizontal ? juce::Point<float> (maxSliderPos, fh / 2.0f) : juce::Point<float> (fw / 2.0f, maxSliderPos);
    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
    fillThumb (g, p1, thumbColour);
    fillThumb (g, p2, thumbColour);

    // The span is drawn only when the thumb centres are more than two diameters apart, 12 pixels
    // by default. The vertical test subtracts the other way round because the minimum thumb has
    // the larger y.
    if ((horizontal && p2.x - p1.x > 2.0f * t) || (! horizontal && p1.y - p2.y > 2.0f * t))
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        strokeLine (g, { p1.x + fx, p1.y - fy }, { p2.x - fx, p2.y + fy }, trackWidth * 0.5f);
    }
}

//==============================================================================
MyLookAndFeelV2::RotaryGeometry MyLookAndFeelV2::getRotaryGeometry (int y, int width, int height, float sliderPos,
                                                                     float rotaryStartAngle, float rotaryEndAngle) const
{
    RotaryGeometry geometry;
    geometry.r0 = (float) juce::jmin (width, height) / 2.0f;
    // Only a square area puts the knob in the middle: 120 by 80 gives r0 = 40 and a centre 80 from
    // the left.
    geometry.centre = { (float) width - geometry.r0, (float) y + geometry.r0 };
    geometry.R = (float) (0.85 * (double) geometry.r0);
    geometry.arcRadius = geometry.R - outlineWidth / 2.0f;
    geometry.valueAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // Dividing by the radius turns a length into an angle, so the gap stays near one thumb
    // diameter at any knob size. For r0 = 100 it is 0.072 radians, about 6 pixels along an arc of
    // radius 84.
    geometry.gap = 1.2f * thumbSize / geometry.r0;
    return geometry;
}

void MyLookAndFeelV2::drawSplitRotaryArcs (juce::Graphics& g, const RotaryGeometry& knob, float rotaryStartAngle, float rotaryEndAngle,
                                           juce::Colour remainingColour, juce::Colour valueColour, juce::Colour thumbColour) const
{
    using MyLookAndFeelHelpers::strokeArc;

    // Each arc is left out once the gap uses up its range, so at either end of the travel just one
    // arc and the dot remain.
    if (knob.valueAngle + knob.gap < rotaryEndAngle)
    {
        g.setColour (remainingColour);
        strokeArc (g, knob.centre, knob.arcRadius, knob.valueAngle + knob.gap, rotaryEndAngle, outlineWidth, juce::PathStrokeType::curved);
    }

    if (knob.valueAngle - knob.gap > rotaryStartAngle)
    {
        g.setColour (valueColour);
        strokeArc (g, knob.centre, knob.arcRadius, rotaryStartAngle, knob.valueAngle - knob.gap, trackWidth * 0.5f, juce::PathStrokeType::curved);
    }

    // JUCE measures arc angles clockwise from the top, cos and sin from the positive x axis, hence
    // the quarter turn. A value angle of 0 becomes -π/2 and puts the dot straight above the
    // centre.
    const auto angle = knob.valueAngle - juce::MathConstants<float>::halfPi;
    fillThumb (g, knob.centre + juce::Point<float> (knob.arcRadius * std::cos (angle), knob.arcRadius * std::sin (angle)), thumbColour);
}

void MyLookAndFeelV2::drawSmallRotaryArcs (juce::Graphics& g, const RotaryGeometry& knob, float rotaryStartAngle, float rotaryEndAngle,
                                           juce::Colour remainingColour, juce::Colour valueColour)
{
    using MyLookAndFeelHelpers::strokeArc;

    g.setColour (remainingColour);
    strokeArc (g, knob.centre, knob.arcRadius, knob.valueAngle, rotaryEndAngle, 2.0f, juce::PathStrokeType::curved);

    g.setColour (valueColour);
    // The thickness scales with the knob, unlike the fixed line above: R = 12 gives 4.2 pixels,
    // centred on the arc radius.
    strokeArc (g, knob.centre, knob.arcRadius, rotaryStartAngle, knob.valueAngle, 0.35f * knob.R, juce::PathStrokeType::mitered);
}

void MyLookAndFeelV2::drawRotarySlider (juce::Graphics& g, int, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Text sizes are laid out for a width of 200 and scaled from there; a knob 100 wide gets a
    // name font of 18.
    const auto s = (float) width / 200.0f;
    const auto knob = getRotaryGeometry (y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle);

    const auto enabled = slider.isEnabled();
    const auto remainingColour = slider.findColour (juce::Slider::rotarySliderOutlineColourId);
    auto valueColour = slider.findColour (juce::Slider::rotarySliderFillColourId);
    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);

    // Replaces the alpha rather than multiplying it, so a fill colour that is already more
    // transparent becomes more opaque when disabled.
    if (! enabled)
        valueColour = valueColour.withAlpha ((juce::uint8) 0x80);

    // Colours the slider's name in both layouts, and stays undimmed when the slider is disabled.
    g.setColour (thumbColour);

    // R is 0.85 of half the smaller side, so the switch falls between 35 pixels (R = 14.875, small
    // layout) and 36 (R = 15.3, large layout).
    if (knob.R > 15.0f)
    {
        g.setFont (MyLookAndFeelHelpers::makeFont (36.0f * s, true));
        g.drawFittedText (slider.getName(), 0, (int) ((float) height * 0.5f - 18.0f * s), width, (int) (36.0f * s),
                          juce::Justification::centred, 0);

        drawSplitRotaryArcs (g, knob, rotaryStartAngle, rotaryEndAngle, remainingColour, valueColour,
                             enabled ? thumbColour : thumbColour.withAlpha ((juce::uint8) 0x80));
    }
    else
    {
        g.setFont (MyLookAndFeelHelpers::makeFont (40.0f * s));
        g.drawFittedText (slider.getName(), 0, (int) ((float) (height / 2) - 25.0f * s), width, (int) (50.0f * s),
                          juce::Justification::centred, 0);

        drawSmallRotaryArcs (g, knob, rotaryStartAngle, rotaryEndAngle, remainingColour, valueColour);
    }
}

// Yields the dot's full diameter, twice the radius fillThumb paints, with any fraction cut off:
// 6.9 gives 6.
int MyLookAndFeelV2::getSliderThumbRadius (juce::Slider&)
{
    return (int) thumbSize;
}
