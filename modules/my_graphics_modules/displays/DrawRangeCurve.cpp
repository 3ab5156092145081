// Turns a vector of floats into a path that is rebuilt only on request: a timer tick that finds
// needsUpdate set calls the virtual updatePath, repaints and stops the timer. Both versions of
// updatePath start from buildLine, and painting uses whatever path the last rebuild left.
DrawRangeCurve::~DrawRangeCurve()
{
    stopTimer();
}

bool DrawRangeCurve::buildLine()
{
    curvePath.clear();

    if (values == nullptr || values->empty())
        return false;

    const auto& v = *values;
    curvePath.startNewSubPath (0.0f, v[0]);

    for (size_t i = 1; i < v.size(); ++i)
        curvePath.lineTo ((float) i, v[i]);

    return true;
}

void DrawRangeCurve::updatePath()
{
    if (buildLine())
        curvePath = curvePath.createPathWithRoundedCorners (cornerRadius);
}

void DrawRangeCurve::timerCallback()
{
    // A tick without a request leaves the timer running, so a later needsUpdate is still picked
    // up.
    if (! needsUpdate)
        return;

    needsUpdate = false;
    updatePath();
    repaint();
    stopTimer();
}

void DrawRangeCurve::paint (juce::Graphics& g)
{
    g.setColour (MyDisplayColours::findOrBlack (*this, MyLookAndFeel::meterBarColourId));
    g.strokePath (curvePath,
                  juce::PathStrokeType (lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  pathTransform);
}

//==============================================================================
void DrawRangeCurveFilled::updatePath()
{
    fillPath.clear();

    if (! buildLine())
        return;

    fillPath = curvePath;
    // The fill's edge runs to x = n although the last value sits at n - 1: three values end the
    // line at x = 2 and the fill at (3, 1).
    fillPath.lineTo ((float) values->size(), 1.0f);
    fillPath.lineTo (0.0f, 1.0f);
    fillPath.closeSubPath();
}

void DrawRangeCurveFilled::paint (juce::Graphics& g)
{
    const auto bar = MyDisplayColours::findOrBlack (*this, MyLookAndFeel::meterBarColourId);
    g.setColour (bar.withBrightness (0.5f).withAlpha ((juce::uint8) 0xcc));

    if (! fillPath.isEmpty() && ! g.getClipBounds().isEmpty())
        g.fillPath (fillPath, pathTransform);

    DrawRangeCurve::paint (g);
}
