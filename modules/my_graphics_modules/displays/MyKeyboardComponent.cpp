// Replaces JUCE's key drawing with flat rectangles. Both drawing methods start from a base colour,
// which is transparent for white keys and the given fill for black ones, and blend the pressed and
// then the hover overlay into it. White keys add thin separator lines whose placement depends on
// the keyboard's orientation. No state is kept between calls, so each key is drawn from its
// arguments and the component's current settings.
MyKeyboardComponent::MyKeyboardComponent (juce::MidiKeyboardState& keyboardState, Orientation keyboardOrientation)
    : juce::MidiKeyboardComponent (keyboardState, keyboardOrientation)
{
}

void MyKeyboardComponent::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                         bool isDown, bool isOver, juce::Colour lineColour, juce::Colour)
{
    auto c = juce::Colours::transparentWhite;

    if (isDown)
        c = findColour (keyDownOverlayColourId);

    // Hover goes over the pressed colour, so a key in both states shows a blend. With neither
    // state the fill stays transparent and changes nothing.
    if (isOver)
        c = c.overlaidWith (findColour (mouseOverKeyOverlayColourId));

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // The part of the key below the black keys.
    const auto lower = juce::jmin (h, (1.0f - getBlackNoteLengthProportion()) * h);

    // With a black-key proportion of 0.7, a key 100 pixels high has lower = 30, so the fill starts
    // at y + 73 and is 24 high. The jmax calls stop tiny keys from giving negative sizes.
    g.setColour (c);
    g.fillRect (juce::Rectangle<float> (x + 3.0f, y + h - lower + 3.0f, juce::jmax (0.0f, w - 6.0f), juce::jmax (0.0f, lower - 6.0f)));

    if (lineColour.isTransparent())
        return;

    auto upper = h - lower;
    const auto facing = getOrientation();

    g.setColour (lineColour);

    if (facing == horizontalKeyboard)
    {
        g.fillRect (juce::Rectangle<float> (x, y, 1.0f, upper));
    }
    else if (facing == verticalKeyboardFacingLeft)
    {
        g.fillRect (juce::Rectangle<float> (x, y, w, 1.0f));
    }
    else
    {
        const auto r = juce::jmin (1.0f, upper);
        g.fillRect (juce::Rectangle<float> (x, y + upper - r, w, r));
        upper -= r;
    }

    // Each key draws one separator, so only the last key in the range adds the closing one.
    if (midiNoteNumber != getRangeEnd())
        return;

    if (facing == horizontalKeyboard)
        g.fillRect (juce::Rectangle<float> (x + w, y, 1.0f, upper));
    else if (facing == verticalKeyboardFacingLeft)
        g.fillRect (juce::Rectangle<float> (x, y + upper, w, 1.0f));
    else
        g.fillRect (juce::Rectangle<float> (x, y - 1.0f, w, juce::jmin (1.0f, upper + 2.0f)));
}

void MyKeyboardComponent::drawBlackNote (int, juce::Graphics& g, juce::Rectangle<float> area,
                                         bool isDown, bool isOver, juce::Colour noteFillColour)
{
    auto c = noteFillColour;

    if (isDown)
        c = c.overlaidWith (findColour (keyDownOverlayColourId));

    if (isOver)
        c = c.overlaidWith (findColour (mouseOverKeyOverlayColourId));

    const auto inset = area.reduced (2.0f);

    g.setColour (c);
    g.fillRect (inset);

    // A held key shows its plain colour: the overlay above is covered again.
    if (isDown)
    {
        g.setColour (noteFillColour);
        g.fillRect (inset);
    }
}
