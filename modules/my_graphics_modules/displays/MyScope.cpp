// Polls the source from a timer and turns each new picture into a path, which paint strokes
// through a separate transform. The path is stored in sample indices and a 0 to 1 height, so
// resizing changes only the transform and needs no samples.
MyScope::MyScope()
{
    startTimerHz (30);
}

MyScope::~MyScope()
{
    stopTimer();
}

void MyScope::setSource (MyScopeSource* s)
{
    source = s;
    // The horizontal scale depends on the new source's frame count.
    resized();
}

void MyScope::resized()
{
    const auto frameCount = source != nullptr ? source->getFrameCount() : 0;

    // A one-frame picture has no step to divide the width by: its only point sits at x = 0.
    const auto xScale = frameCount > 1 ? (float) getWidth() / (float) (frameCount - 1) : (float) getWidth();
    pathTransform = juce::AffineTransform::scale (xScale, (float) getHeight());
}

void MyScope::timerCallback()
{
    if (source == nullptr || ! source->takeNewData())
        return;

    rebuildPath();
    repaint();
}

void MyScope::rebuildPath()
{
    const auto* s = source.get();

    if (s == nullptr || s->getNumChannels() < 1)
        return;

    const auto numChannels = s->getNumChannels();
    const auto frameCount = s->getFrameCount();
    const auto lane = 1.0f / (float) numChannels;
    const auto half = lane * 0.5f;

    tracePath.clear();

    for (int c = 0; c < numChannels; ++c)
    {
        // With two channels the centres are 0.25 and 0.75 and half is 0.25. A sample of 1 in the
        // first lane gives y = 0, its top edge.
        const auto centre = (float) c * lane + half;
        tracePath.startNewSubPath (0.0f, centre - s->getSample (c, 0) * half);

        for (int i = 1; i < frameCount; i += sampleStep)
            tracePath.lineTo ((float) i, centre - s->getSample (c, i) * half);
    }
}

void MyScope::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (traceColour);
    g.strokePath (tracePath,
                  juce::PathStrokeType ((float) lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  pathTransform);
}
