/*
 * Paints rotary knobs, linear sliders and labels, using pictures where they are set and plain
 * shapes where they are not. The base class turns a mask over a still knob picture, while the two
 * swipe classes clip the picture to a wedge whose angles they derive from the slider position.
 * They share the base class's pictures and its helpers for the pointer, the base picture and the
 * wedge. Clipping is done inside a saved graphics state, so it ends with the picture it was meant
 * for. The pointer path is shared, changing state: painting rescales it in place.
 */
namespace MyImageLookAndFeelHelpers
{
    juce::AffineTransform fitToSquare (const juce::Image& image, int S)
    {
        // An image without an area has no scale, so it gets the identity transform.
        if (image.getWidth() <= 0 || image.getHeight() <= 0)
            return {};

        return MyImagePlacement::stretchTo (image, MyImagePlacement::fitCentred (image.getWidth(), image.getHeight(), S, S).toFloat());
    }

    // Joins the points in the given order with straight lines and closes the shape back to the
    // first one, so callers list each corner once.
    juce::Path closedOutline (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path outline;
        auto first = true;

        for (auto p : points)
        {
            if (first)
                outline.startNewSubPath (p);
            else
                outline.lineTo (p);

            first = false;
        }

        outline.closeSubPath();
        return outline;
    }
}

//==============================================================================
MyImageLookAndFeel::MyImageLookAndFeel()
{
    // An empty path would select the built-in shapes in fillPointer and drawRotarySlider instead.
    pointerPath = createDefaultPointerPath();
}

MyImageLookAndFeel::~MyImageLookAndFeel() = default;

juce::Path MyImageLookAndFeel::createDefaultPointerPath()
{
    // The units are arbitrary because the path is fitted to the knob before use. The slot runs
    // from x = -2 to 2 and is about 31 deep, so on a knob of 100 pixels it becomes roughly 4.7
    // wide and 37 deep.
    juce::Path p;
    p.startNewSubPath (-42.546593f, 79.516693f);
    p.lineTo (-2.0f, 79.619957f);
    p.lineTo (-2.0f, 111.0652f);
    p.cubicTo (0.66691f, 111.1407f, -0.66697f, 111.0996f, 2.0f, 111.0652f);
    p.lineTo (2.0f, 79.619957f);
    p.lineTo (42.546593f, 79.516685f);
    p.lineTo (42.546593f, 164.60986f);
    p.lineTo (-42.546593f, 164.60986f);
    p.closeSubPath();
    p.setUsingNonZeroWinding (true);
    return p;
}

void MyImageLookAndFeel::fillPointer (juce::Graphics& g, int S, juce::Point<float> centre, float angle, juce::Colour colour)
{
    const auto rotation = juce::AffineTransform::rotation (angle, centre.x, centre.y);
    const auto fs = (float) S;

    g.setColour (colour);

    if (! pointerPath.isEmpty())
    {
        // The fitted path replaces the member, and the next fit starts from its current bounds, so
        // changing knob sizes works. Proportions are kept here, but drawRotarySlider stretches the
        // path when a knob picture is set; a path that was not square keeps that stretched shape
        // afterwards.
        pointerPath.applyTransform (pointerPath.getTransformToScaleToFit (0.0f, 0.0f, fs, fs, true));
        g.fillPath (pointerPath, rotation);
        return;
    }

    const auto cx = centre.x, cy = centre.y;
    // The outline runs around the square and dips into a slot 4 pixels wide that ends 2 pixels
    // above the centre. For S = 100 and centre (50, 50) the slot covers x from 48 to 52 and y from
    // 0 to 48.
    g.fillPath (MyImageLookAndFeelHelpers::closedOutline ({ { cx - 2.0f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, fs }, { fs, fs },
                                                            { fs, 0.0f }, { cx + 2.0f, 0.0f }, { cx + 2.0f, cy - 2.0f },
                                                            { cx - 2.0f, cy - 2.0f } }),
                rotation);
}

void MyImageLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    using namespace MyImageLookAndFeelHelpers;

    // Angles are measured clockwise from the top, and the masks point to the top unrotated, so the
    // angle serves directly as the rotation. With a range of 1.2 pi to 2.8 pi, a position of 0.5
    // gives 2 pi, which points straight up.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto S = juce::jmin (width, height);
    const auto fs = (float) S;
    const juce::Point<float> centre ((float) x + fs / 2.0f, (float) y + fs / 2.0f);

    // The pictures sit at the component origin; only the rotation centre follows (x, y).
    if (baseImage.isValid())
        g.drawImageTransformed (baseImage, fitToSquare (baseImage, S));

    if (knobImage.isNull())
    {
        fillPointer (g, S, centre, angle, pointerColour);
        return;
    }

    const auto rotation = juce::AffineTransform::rotation (angle, centre.x, centre.y);
    // Only the clip region turns with the value; the picture is drawn unrotated, so its shading
    // stays still. The saved state removes the clip when the method returns.
    const juce::Graphics::ScopedSaveState state (g);

    if (! pointerPath.isEmpty())
    {
        // Stretching needs a real area on both sides; a degenerate one would collapse the path
        // for good, so it is left as it is.
        if (S > 0 && ! pointerPath.getBounds().isEmpty())
            pointerPath.applyTransform (pointerPath.getTransformToScaleToFit (0.0f, 0.0f, fs, fs, false));

        g.reduceClipRegion (pointerPath, rotation);
    }
    else
    {
        // The built-in mask is a bar from the top edge toward the centre. For S = 100 and centre
        // (50, 50) it covers x from 47 to 53 and y from 0 to 33.
        const auto a = 0.03f * fs;
        const auto b = 0.17f * fs;
        g.reduceClipRegion (closedOutline ({ { centre.x - a, 0.0f }, { centre.x + a, 0.0f },
                                             { centre.x + a, centre.y - b }, { centre.x - a, centre.y - b } }),
                            rotation);
    }

    g.drawImageTransformed (knobImage, fitToSquare (knobImage, S));
}

juce::Font MyImageLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return juce::Font ((float) popupFontHeight);   // Font limits the height to 0.1..10000
}

int MyImageLookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    return juce::BubbleComponent::below;
}

// Places the picture at (x, y), unlike drawRotarySlider of this class, which fits it to a square
// at the origin.
void MyImageLookAndFeel::drawStretchedBase (juce::Graphics& g, int x, int y, int S)
{
    if (baseImage.isValid())
        g.drawImageTransformed (baseImage, MyImagePlacement::stretchTo (baseImage, juce::Rectangle<int> (x, y, S, S).toFloat()));
}

void MyImageLookAndFeel::drawKnobThroughWedge (juce::Graphics& g, int x, int y, int width, int S, juce::Point<float> centre,
                                               float fromAngle, float toAngle)
{
    // The wedge's radius is half the drawing area's width, not S / 2: on an area wider than high
    // it overhangs the knob square.
    const auto radius = (float) width / 2.0f;

    juce::Path wedge;
    // The arc alone would clip to the sliver between its two ends; the line to the centre makes it
    // a pie slice. toAngle may be smaller than fromAngle, as getSegmentAngles returns for values
    // below the middle.
    wedge.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    wedge.lineTo (centre);
    wedge.closeSubPath();

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (wedge);
    g.drawImageTransformed (knobImage, MyImagePlacement::stretchTo (knobImage, juce::Rectangle<int> (x, y, S, S).toFloat()));
}

//==============================================================================
double MyKnobLnFSwipe::getSwipeAngle (float sliderPos, float rotaryStartAngle, float rotaryEndAngle) const
{
    const auto start = (double) rotaryStartAngle;
    const auto sweep = (double) rotaryEndAngle - start;

    if (sliderPos < 0.5f)
    {
        // Maps positions 0 to 0.5 onto a narrower part of the sweep that still ends at its half,
        // so both branches meet without a jump. With m = 0.07, position 0 gives 0.07 * 0.5 / 0.57,
        // about 0.061 of the sweep, and 0.25 gives about 0.281. An offset of 0 makes the mapping
        // linear; it must stay above -0.5, where the divisor becomes 0.
        const auto m = (double) swipeStartOffset;
        return start + sweep * (((double) sliderPos + m) * 0.5 / (m + 0.5));
    }

    return start + (double) sliderPos * sweep;
}

void MyKnobLnFSwipe::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    const auto angle = (float) getSwipeAngle (sliderPos, rotaryStartAngle, rotaryEndAngle);
    const auto S = juce::jmin (width, height);
    const juce::Point<float> centre ((float) x + (float) S / 2.0f, (float) y + (float) S / 2.0f);

    drawStretchedBase (g, x, y, S);

    // The fallback pointer is turned to the swipe angle too, so it also starts slightly past the
    // start of the range.
    if (knobImage.isNull())
        fillPointer (g, S, centre, angle, juce::Colours::darkgrey);
    else
        drawKnobThroughWedge (g, x, y, width, S, centre, rotaryStartAngle, angle);
}

std::pair<juce::Point<float>, juce::Point<float>> MyKnobLnFSwipe::drawRangeThumbs (juce::Graphics& g, int x, int width, int height,
                                                                                   float minSliderPos, float maxSliderPos,
                                                                                   bool horizontal, juce::Slider& slider)
{
    const auto fx = (float) x;
    // Horizontal thumbs are moved outward by x: with x = 10, positions 40 and 120 give centres at
    // 30 and 130. Vertical thumbs stay at the given positions.
    const auto p1 = horizontal ? juce::Point<float> (minSliderPos - fx, (float) height / 2.0f)
                               : juce::Point<float> ((float) width / 2.0f, minSliderPos);
    const auto p2 = horizontal ? juce::Point<float> (maxSliderPos + fx, (float) height / 2.0f)
                               : juce::Point<float> ((float) width / 2.0f, maxSliderPos);

    const auto colour = slider.findColour (juce::Slider::thumbColourId);
    fillThumb (g, p1, colour);
    fillThumb (g, p2, colour);
    return { p1, p2 };
}

void MyKnobLnFSwipe::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPos, float minSliderPos, float maxSliderPos,
                                       juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto horizontal = isHorizontalStyle (style);

    if (isBarStyle (style))
    {
        const auto bar = getBarArea (x, y, width, height, sliderPos, horizontal);

        if (knobImage.isNull())
        {
            g.setColour (slider.findColour (juce::Slider::trackColourId));
            g.fillRect (bar);
            return;
        }

        // The picture is stretched over the whole slider area and clipped to the bar, so a
        // changing value uncovers more or less of it without rescaling it.
        juce::Path clip;
        clip.addRectangle (bar);

        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (clip);
        g.drawImageTransformed (knobImage, MyImagePlacement::stretchTo (knobImage, juce::Rectangle<int> (x, y, width, height).toFloat()));
        return;
    }

    if (! isMultiValueStyle (style))
    {
        drawSingleValueTrack (g, x, y, width, height, sliderPos, horizontal, slider);
        return;
    }

    const auto [p1, p2] = drawRangeThumbs (g, x, width, height, minSliderPos, maxSliderPos, horizontal, slider);
    const auto fx = (float) x;

    // The line stays 2x away from each thumb centre, so it needs more than 4x between them. With x
    // = 10 and centres at 30 and 130 it runs from 50 to 110. Vertical range sliders get the thumbs
    // only.
    if (horizontal && p2.x - p1.x > 4.0f * fx)
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        strokeLine (g, { p1.x + 2.0f * fx, (float) height / 2.0f }, { p2.x - 2.0f * fx, (float) height / 2.0f }, trackWidth * 0.5f);
    }
}

void MyKnobLnFSwipe::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (label.isBeingEdited())
        return;   // the label's text editor shows the text

    const auto font = getLabelFont (label);
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

    g.setFont (font);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    // The line limit is how many whole font heights fit: an area 40 high with a font of 15 allows
    // 2 lines. The lower limit of 1 still draws text in an area lower than the font.
    g.drawFittedText (label.getText(), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

//==============================================================================
std::pair<double, double> MyKnobLnFSwipeCenter::getSegmentAngles (float sliderPos, float rotaryStartAngle, float rotaryEndAngle)
{
    const auto angle = (double) rotaryStartAngle + (double) sliderPos * ((double) rotaryEndAngle - (double) rotaryStartAngle);
    const auto mid = ((double) rotaryStartAngle + (double) rotaryEndAngle) / 2.0;

    // Below the middle the segment runs backwards, from just past the middle to just past the
    // value. For a range of -2 to 2, position 0.25 gives (0.07, -1.07), 0.5 gives (-0.07, 0.07)
    // and 0.75 gives (-0.07, 1.07).
    if (sliderPos < 0.5f)
        return { mid + overhang, angle - overhang };

    return { mid - overhang, angle + overhang };
}

void MyKnobLnFSwipeCenter::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // The angle is linear here, without the swipe offset, and only the fallback pointer uses it;
    // the wedge takes its angles from getSegmentAngles.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto S = juce::jmin (width, height);
    const juce::Point<float> centre ((float) x + (float) S / 2.0f, (float) y + (float) S / 2.0f);

    drawStretchedBase (g, x, y, S);

    if (knobImage.isNull())
    {
        fillPointer (g, S, centre, angle, juce::Colours::darkgrey);
        return;
    }

    const auto [from, to] = getSegmentAngles (sliderPos, rotaryStartAngle, rotaryEndAngle);
    drawKnobThroughWedge (g, x, y, width, S, centre, (float) from, (float) to);
}

void MyKnobLnFSwipeCenter::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, float minSliderPos, float maxSliderPos,
                                             juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto horizontal = isHorizontalStyle (style);
    const auto lineWidth = trackWidth * 0.5f;
    const auto trackColour = slider.findColour (juce::Slider::trackColourId);
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    // Bars are filled with the track colour even when a knob picture is set, unlike in
    // MyKnobLnFSwipe.
    if (isBarStyle (style))
    {
        g.setColour (trackColour);
        g.fillRect (getBarArea (x, y, width, height, sliderPos, horizontal));
        return;
    }

    if (! isMultiValueStyle (style))
    {
        // Lines stop this far from the thumb's centre, and each is skipped when nothing would be
        // left of it. A horizontal thumb within t of the middle therefore has no line at all.
        const auto t = thumbSize;
        const auto backgroundColour = slider.findColour (juce::Slider::backgroundColourId);
        const auto thumb = horizontal ? juce::Point<float> (sliderPos, fy + fh / 2.0f)
                                      : juce::Point<float> (fx + fw / 2.0f, sliderPos);

        if (horizontal)
        {
            const auto middle = (float) (width / 2);   // from the component's left edge, x not added

            if (thumb.x - t > middle)
            {
                g.setColour (trackColour);
                strokeLine (g, { middle, fy + fh / 2.0f }, { thumb.x - t, thumb.y }, lineWidth);
            }

            if (thumb.x + t < middle)
            {
                g.setColour (backgroundColour);
                strokeLine (g, { fx + fw, fy + fh / 2.0f }, { thumb.x + t, thumb.y }, lineWidth);
            }
        }
        else
        {
            // Vertical sliders have no middle reference: the track colour runs from the bottom
            // edge up to the thumb and the background colour from there to the top. y grows
            // downward, so fy + fh is the bottom.
            if (fy + fh > thumb.y + t)
            {
                g.setColour (trackColour);
                strokeLine (g, { fx + fw / 2.0f, fy + fh }, { thumb.x, thumb.y + t }, lineWidth);
            }

            if (thumb.y - t > fy)
            {
                g.setColour (backgroundColour);
                strokeLine (g, { fx + fw / 2.0f, fy }, { thumb.x, thumb.y - t }, lineWidth);
            }
        }

        // The thumb is filled last so that it lies over the lines.
        fillThumb (g, thumb, slider.findColour (juce::Slider::thumbColourId));
        return;
    }

    const auto [p1, p2] = drawRangeThumbs (g, x, width, height, minSliderPos, maxSliderPos, horizontal, slider);

    // On vertical sliders the minimum thumb is the lower one and has the larger y, hence the
    // reversed subtraction. Unlike in MyKnobLnFSwipe, vertical ranges can get a connecting line
    // here.
    if ((horizontal && p2.x - p1.x > 4.0f * fx) || (! horizontal && p1.y - p2.y > 4.0f * fx))
    {
        g.setColour (trackColour);
        strokeLine (g, { p1.x + 2.0f * fx, p1.y - 2.0f * fy }, { p2.x - 2.0f * fx, p2.y + 2.0f * fy }, lineWidth);
    }
}
