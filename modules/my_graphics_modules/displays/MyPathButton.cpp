// Draws the button's path by computing a target area from margins, effect and pressed state, then
// scaling the path into it. Painting asks getPathArea for that area on each call, so changed
// settings need no separate update step.
juce::Rectangle<float> MyPathButton::getPathArea (bool isDown) const
{
    auto area = juce::Rectangle<float> ((float) marginLeft, (float) marginTop,
                                        (float) (getWidth() - marginRight - marginLeft),
                                        (float) (getHeight() - marginBottom - marginTop));

    // An image effect (a shadow or glow) needs room of its own around the path.
    if (getComponentEffect() != nullptr)
        area = area.reduced (2.0f);

    // The inset is relative to the area left so far: 100 pixels wide loses 4 on each side and
    // becomes 92.
    if (isDown)
        area = area.reduced (0.04f * area.getWidth(), 0.04f * area.getHeight());

    return area.withWidth (juce::jmax (0.0f, area.getWidth())).withHeight (juce::jmax (0.0f, area.getHeight()));
}

void MyPathButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto enabled = isEnabled();
    // A disabled button ignores hover and press, in colour and inset alike, but can still show its
    // toggled colour.
    const auto over = enabled && shouldDrawButtonAsHighlighted;
    const auto down = enabled && shouldDrawButtonAsDown;

    if (iconPath.isEmpty())
        return;

    const auto area = getPathArea (down);

    if (area.isEmpty())
        return;

    const auto transform = iconPath.getTransformToScaleToFit (area, keepProportions, juce::Justification::centred);

    g.setColour (MyDisplayColours::findOrBlack (*this, MyLookAndFeel::getVectorButtonColourId (over, down, getToggleState() && useToggleColours)));
    g.fillPath (iconPath, transform);

    if (outlineThickness > 0.0f)
    {
        // The outline keeps the normal colour in every state. The transform is applied before
        // stroking, so the thickness is not scaled with the path.
        g.setColour (MyDisplayColours::findOrBlack (*this, MyLookAndFeel::vectorButtonColourId));
        g.strokePath (iconPath, juce::PathStrokeType (outlineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                      transform);
    }
}
