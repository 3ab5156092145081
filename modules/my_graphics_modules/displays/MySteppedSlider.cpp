// Draws the slider's value as one filled cell in a row.
MySteppedSlider::MySteppedSlider()
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
    setRange (0.0, (double) (cellCount - 1), 1.0);
}

void MySteppedSlider::paint (juce::Graphics& g)
{
    if (cellCount <= 0)
    {
        cellWidth = 0;
        return;
    }

    // Integer division: 103 pixels and 4 cells give 25 each, leaving 3 unused at the right. A
    // value of 2 then fills from x = 50, 23 wide with the default gap.
    cellWidth = getWidth() / cellCount;

    const auto height = getHeight();

    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillRect ((int) (cellWidth * getValue()), 0, cellWidth - cellGap, height);

    g.setColour (findColour (juce::Slider::textBoxOutlineColourId));

    for (int i = 0; i < cellCount; ++i)
        g.drawRect (cellWidth * i, 0, cellWidth - cellGap, height, 1);
}
