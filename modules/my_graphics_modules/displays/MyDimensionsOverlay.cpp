// Paints a frame, four read-outs, cursor guides and a drag rectangle from plain fields that the
// mouse handlers fill in. Move, press and drag all end in setCursor, which moves the guides and
// asks for the repaint; a release only clears dragging and repaints by itself. The read-out areas
// come from resized, so they are empty until the component gets a size.
void MyDimensionsOverlay::paint (juce::Graphics& g)
{
    const juce::Colour red (0xffff0000);

    g.setColour (red);
    g.drawRect (getLocalBounds(), 1);

    const std::pair<juce::String, juce::Rectangle<int>> readouts[] = {
        { "Width: " + juce::String (getWidth()),   widthLabelArea },
        { "Height: " + juce::String (getHeight()), heightLabelArea },
        { "X: " + juce::String (cursorX),          xLabelArea },
        { "Y: " + juce::String (cursorY),          yLabelArea },
    };

    for (const auto& [text, area] : readouts)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
        g.fillRect (area);
        g.setColour (juce::Colour (0xffe0ffff));
        g.drawText (text, area, juce::Justification::centredLeft, true);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    g.drawLine (guideLineA);
    g.drawLine (guideLineB);

    if (dragging)
    {
        g.setColour (red);
        // A drag from (50, 40) to (20, 60) has the size (-30, 20); taking the smaller coordinates
        // and the absolute size draws 30 × 20 pixels at (20, 40).
        g.drawRect (juce::jmin (dragStart.x, dragEnd.x), juce::jmin (dragStart.y, dragEnd.y),
                    std::abs (dragSize.width), std::abs (dragSize.height), 1);
    }
}

void MyDimensionsOverlay::resized()
{
    auto column = juce::Rectangle<int> (4, 4, labelWidth, 4 * labelHeight);

    // Each pass cuts one row off the column, which puts the read-outs at y = 4, 22, 40 and 58.
    for (auto* area : { &widthLabelArea, &heightLabelArea, &xLabelArea, &yLabelArea })
        *area = column.removeFromTop (labelHeight);
}

void MyDimensionsOverlay::setCursor (juce::Point<int> position)
{
    cursorX = position.x;
    cursorY = position.y;

    // Through the middle of the cursor's pixel row and column, so each line covers exactly one.
    const auto p = position.toFloat() + juce::Point<float> (0.5f, 0.5f);
    guideLineA = { 0.0f, p.y, (float) getWidth(), p.y };
    guideLineB = { p.x, 0.0f, p.x, (float) getHeight() };
    repaint();
}

void MyDimensionsOverlay::mouseMove (const juce::MouseEvent& e)
{
    setCursor (e.getPosition());
}

void MyDimensionsOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Both corners start at the press, so the rectangle of an earlier drag isn't shown again.
    dragStart = dragEnd = e.getPosition();
    dragSize = {};
    dragging = true;
    setCursor (e.getPosition());
}

void MyDimensionsOverlay::mouseDrag (const juce::MouseEvent& e)
{
    dragEnd = e.getPosition();
    dragSize = { dragEnd.x - dragStart.x, dragEnd.y - dragStart.y };
    setCursor (e.getPosition());
}

void MyDimensionsOverlay::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    repaint();
}
