// Paints widgets when JUCE repaints them, taking colours and state from the component handed in
// and storing nothing between calls. Fills come first and text, outlines or thumbs go on top, so
// the order of the drawing calls matters. Both slider methods begin with a special case, the
// helper for bars and single values or the layout for small knobs, and return once that has drawn
// the control; the code after it handles what remains.
MyFlatLookAndFeel::MyFlatLookAndFeel() = default;
MyFlatLookAndFeel::~MyFlatLookAndFeel() = default;

//==============================================================================
void MyFlatLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // The colour argument and the highlight and down flags go unused, so the background stays the
    // same while the button is hovered, pressed or toggled on.
    g.setColour (button.findColour (juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) juce::jmax (0, button.getWidth()), (float) juce::jmax (0, button.getHeight()),
                            outlineCornerSize);
}

void MyFlatLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawTextButtonText (g, button, button.getLocalBounds(), false);
}

void MyFlatLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // No arrow is drawn: the button rectangle passed in is ignored, and the fill covers the whole
    // box.
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, outlineCornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
}

void MyFlatLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (label.getLocalBounds().toFloat(), outlineCornerSize);

    // Typeface and style come from the label's font, but its height is replaced, so the text
    // scales with the label and a point size set on the label has no effect here.
    auto font = getLabelFont (label);
    font.setHeight ((float) label.getHeight() * labelFontProportion);

    if (label.isBeingEdited())
    {
        // The label's text editor draws the text.
        if (label.isEnabled())
            g.setFont (font);

        return;
    }

    g.setFont (font);
    // The text colour is looked up under the slider text box's id for every label, so setting
    // Label::textColourId does not change what is drawn here. A disabled label keeps its hue at
    // half its alpha.
    g.setColour (label.findColour (juce::Slider::textBoxTextColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.drawText (label.getText(), label.getLocalBounds().toFloat(), juce::Justification (labelJustification), true);
}

//==============================================================================
void MyFlatLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float minSliderPos, float maxSliderPos,
                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (drawBarOrSingleValueSlider (g, x, y, width, height, sliderPos, style, slider))
        return;

    // Two and three values: the two thumb dots, pushed out by the drawing area's offset, and on
    // horizontal sliders the value track between them; half the height is the component's.
    const auto fx = (float) x;
    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);

    // Vertical styles get their two dots, centred across the width at the unshifted positions, and
    // no track.
    if (! isHorizontalStyle (style))
    {
        fillThumb (g, { (float) width / 2.0f, minSliderPos }, thumbColour);
        fillThumb (g, { (float) width / 2.0f, maxSliderPos }, thumbColour);
        return;
    }

    const auto cy = (float) height / 2.0f;
    fillThumb (g, { minSliderPos - fx, cy }, thumbColour);
    fillThumb (g, { maxSliderPos + fx, cy }, thumbColour);

    // The track is inset by fx from each value position, so it has a positive length exactly when
    // this test holds. With fx 10 and values at 50 and 100, the dots sit at 40 and 110 and the
    // track runs from 60 to 90; with values at 50 and 65 it is left out.
    if ((maxSliderPos + fx) - (minSliderPos - fx) > 4.0f * fx)
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        strokeLine (g, { minSliderPos + fx, cy }, { maxSliderPos - fx, cy }, trackWidth * 0.5f);
    }
}

//==============================================================================
void MyFlatLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int y, int width, int height, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto knob = getRotaryGeometry (y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle);

    auto remainingColour = slider.findColour (juce::Slider::rotarySliderOutlineColourId);
    auto valueColour = slider.findColour (juce::Slider::rotarySliderFillColourId);
    auto thumbColour = slider.findColour (juce::Slider::thumbColourId);

    if (knob.R <= 10.0f)
    {
        // Here the text scales with the width alone: a knob 50 pixels wide gives k = 0.25, a
        // 10-pixel font and a name box 12 pixels high.
        const auto k = (float) width / 200.0f;

        g.setColour (thumbColour);
        g.setFont (juce::Font (40.0f * k));
        g.drawFittedText (slider.getName(), 0, (int) ((float) (height / 2) - 25.0f * k), width, (int) (50.0f * k),
                          juce::Justification::centred, 1);

        drawSmallRotaryArcs (g, knob, rotaryStartAngle, rotaryEndAngle, remainingColour, valueColour);
        return;
    }

    if (! slider.isEnabled())
    {
        // withAlpha replaces the alpha instead of scaling it, so a colour that was already fainter
        // than one half becomes stronger when disabled.
        remainingColour = remainingColour.withAlpha (0.5f);
        valueColour = valueColour.withAlpha (0.5f);
        thumbColour = thumbColour.withAlpha (0.5f);
    }

    // Centres the name box vertically: a height of 100 with a proportion of 0.2 gives a box 20
    // pixels high starting at y = 40.
    const auto h = (float) height * nameFontProportion;

    g.setColour (thumbColour);
    g.setFont (juce::Font (h * labelFontProportion));
    g.drawFittedText (slider.getName(), 0, (int) ((float) height / 2.0f - h / 2.0f), width, (int) h,
                      juce::Justification::centred, 1);

    drawSplitRotaryArcs (g, knob, rotaryStartAngle, rotaryEndAngle, remainingColour, valueColour, thumbColour);
}
