// Sums filter responses into a dB curve and draws it as a line, a filled shape or a mask for a
// picture. A request raises a flag and starts the timer; the next tick refills points, rebuilds
// curvePath through the virtual buildPath and asks for a repaint. The path stays in curve space
// and is scaled only while painting, so a new size needs no rebuild. The mirrored picture instead
// works straight from points, in pixels. setBounds derives the x step from the current point
// count, so the count has to be set before it.
DrawEQCurve2::~DrawEQCurve2()
{
    stopTimer();
}

void DrawEQCurve2::requestUpdate()
{
    needsUpdate = true;

    // Restarting a running timer would reset its countdown, so frequent requests could keep
    // postponing the tick. This way they merge into one update.
    if (! isTimerRunning())
        startTimer (timerPeriodMs);
}

void DrawEQCurve2::setNumPoints (int count)
{
    // The clamp comes before the cast, since a negative int would turn into an enormous size_t.
    points.resize ((size_t) juce::jmax (0, count), 0.0f);
    updateCurve();
}

float DrawEQCurve2::getPointFrequency (int i) const noexcept
{
    return DrawEQCurve::pointFrequency (i, (int) points.size(), minFrequency, maxFrequency);
}

float DrawEQCurve2::dbToCurveY (double dB) const noexcept
{
    // With the default range, +12 dB gives (24 - 12) / 48 = 0.25. Values outside the range are not
    // clamped and land above 0 or below 1, outside the component.
    return (float) ((rangeAbove - dB) / (rangeAbove + rangeBelow));
}

void DrawEQCurve2::updateCurve()
{
    if (filters.empty())
        return;

    curveComputed = true;

    const auto numFilters = filters.size();
    // Both vectors reach full size before the loop, because evaluatedSets stores pointers into
    // them and a later resize could leave those dangling.
    runningSets.resize (numFilters);
    oversampledSets.resize (numFilters);

    // The sets to evaluate, one per contributing position, each read once for the whole curve.
    evaluatedSets.clear();

    for (size_t j = 0; j < numFilters; ++j)
    {
        const auto* filter = filters[j];

        // The order matters: the null test guards the enabled read, and the size test guards the
        // bandEnabled index.
        if (filter == nullptr || ! filter->enabled.load (std::memory_order_relaxed)
             || j >= bandEnabled.size() || ! bandEnabled[j])
            continue;

        filter->readCoefficientSets (runningSets[j], oversampledSets[j]);
        evaluatedSets.push_back (runningSets[j].type == 11 ? &oversampledSets[j] : &runningSets[j]);
    }

    const auto n = (int) points.size();

    for (int i = 0; i < n; ++i)
    {
        const auto f = (double) getPointFrequency (i);
        // If no filter contributes, the sum stays 0 and the curve is a flat 0 dB line.
        auto sum = 0.0f;

        for (const auto* set : evaluatedSets)
            sum += DrawEQCurve::magnitudeToDb ((double) (float) set->getMagnitudeAtFrequency (f));

        points[(size_t) i] = sum;
    }
}

void DrawEQCurve2::timerCallback()
{
    if (! needsUpdate)
        return;

    needsUpdate = false;
    updateCurve();
    buildPath();
    repaint();
    stopTimer();
}

void DrawEQCurve2::setBounds (int, int, int width, int height)
{
    juce::Component::setBounds (0, 0, width, height);

    // With a single point there is no step to divide the width by; the point sits at x = 0.
    const auto steps = (int) points.size() - 1;
    // For example, 100 points over 198 pixels give a step of 2, so the last point, index 99, lands
    // at x = 198.
    const auto xScale = steps > 0 ? (float) width / (float) steps : (float) width;
    pathTransform = juce::AffineTransform::scale (xScale, (float) height);
}

void DrawEQCurve2::setBandEnabled (int index, bool enabled)
{
    if (juce::isPositiveAndBelow (index, (int) bandEnabled.size()))
        bandEnabled[(size_t) index] = enabled;
}

//==============================================================================
bool DrawEQCurve2::buildLine (float yOffset)
{
    curvePath.clear();

    if (points.empty())
        return false;

    curvePath.startNewSubPath (0.0f, dbToCurveY (points[0]) + yOffset);

    for (size_t i = 1; i < points.size(); ++i)
        curvePath.lineTo ((float) i, dbToCurveY (points[i]) + yOffset);

    return true;
}

void DrawEQCurve2::closeAlong (float y)
{
    curvePath.lineTo ((float) points.size(), y);
    curvePath.lineTo (0.0f, y);
    curvePath.closeSubPath();
}

void DrawEQCurve2::buildCurvePath()
{
    buildLine();
}

void DrawEQCurve2::buildFillPath()
{
    if (buildLine())
        closeAlong (1.0f);
}

void DrawEQCurve2::buildZeroFillPath()
{
    // With equal ranges above and below, the closing line lies at y = 0.5.
    if (buildLine())
        closeAlong (dbToCurveY (0.0));
}

void DrawEQCurve2::buildBandPath()
{
    const auto d = (float) (lineThickness * 0.5 / (rangeAbove + rangeBelow));

    if (! buildLine (d))
        return;

    // The way back runs along the upper edge, so both edges form one outline. The index is signed
    // because an unsigned one could never fall below 0 to end the loop.
    for (auto i = (int) points.size() - 1; i >= 0; --i)
        curvePath.lineTo ((float) i, dbToCurveY (points[(size_t) i]) - d);

    curvePath.closeSubPath();
}

//==============================================================================
void DrawEQCurve2::paint (juce::Graphics& g)
{
    g.setColour (curveColour);
    g.strokePath (curvePath,
                  juce::PathStrokeType ((float) lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  pathTransform);
}

void DrawEQCurve2::paintFilled (juce::Graphics& g)
{
    g.setColour (fillColour);

    if (! curvePath.isEmpty() && ! g.getClipBounds().isEmpty())
        g.fillPath (curvePath, pathTransform);
}

void DrawEQCurve2::paintFilledWithOpacity (juce::Graphics& g)
{
    g.setColour (fillColour.withAlpha (juce::jlimit (0.0f, 1.0f, fillOpacity)));

    if (! curvePath.isEmpty() && ! g.getClipBounds().isEmpty())
        g.fillPath (curvePath, pathTransform);
}

void DrawEQCurve2::paintImageThroughCurve (juce::Graphics& g)
{
    if (! overlayImage.isValid())
    {
        paintFilled (g);
        return;
    }

    // Restores the clip region on return, so later drawing is not confined to the curve.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (curvePath, pathTransform);
    g.drawImage (overlayImage, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}

juce::Rectangle<int> DrawEQCurve2::mirroredImageArea() const
{
    const auto w = getWidth(), h = getHeight();
    const auto iw = overlayImage.getWidth(), ih = overlayImage.getHeight();

    // A picture larger than the component gets a negative offset and is cropped evenly: 300 pixels
    // in a width of 200 start at x = -50.
    if (! stretchImage)
        return { (w - iw) / 2, (h - ih) / 2, iw, ih };

    if (! keepImageProportions || iw <= 0 || ih <= 0 || w <= 0 || h <= 0)
        return getLocalBounds();

    const auto imageRatio = (double) ih / (double) iw;

    // A picture relatively taller than the component is limited by height, otherwise by width. A
    // 200 x 100 picture in a 100 x 100 component has ratio 0.5 against 1, so it becomes 100 x 50
    // at y = 25.
    if (imageRatio > (double) h / (double) w)
    {
        const auto fittedWidth = juce::roundToInt ((double) h / imageRatio);
        return { (w - fittedWidth) / 2, 0, fittedWidth, h };
    }

    const auto fittedHeight = juce::roundToInt ((double) w * imageRatio);
    return { 0, (h - fittedHeight) / 2, w, fittedHeight };
}

void DrawEQCurve2::paintMirroredImage (juce::Graphics& g)
{
    if (! overlayImage.isValid() || points.empty())
        return;

    // At height 200, q is 50, so 0 dB puts the edges at y = 50 and 150. With mirrorRange 24, +12
    // dB moves each by 25, to 25 and 175, so boosts widen the band and cuts narrow it.
    const auto q = getHeight() / 4;
    const auto s = (double) q / mirrorRange;
    const auto xScale = pathTransform.mat00;   // setBounds' step, so the band spans the width

    juce::Path band;
    band.startNewSubPath (0.0f, (float) (q - s * points[0]));

    for (size_t i = 1; i < points.size(); ++i)
        band.lineTo ((float) i * xScale, (float) (q - s * points[i]));

    for (auto i = (int) points.size() - 1; i >= 0; --i)
        band.lineTo ((float) i * xScale, (float) (s * points[(size_t) i] + 3 * q));

    band.closeSubPath();

    imageArea = mirroredImageArea();

    const juce::Graphics::ScopedSaveState saved (g);
    // The band is already in pixels, so pathTransform must not be applied again here.
    g.reduceClipRegion (band);
    g.drawImage (overlayImage, imageArea.getX(), imageArea.getY(), imageArea.getWidth(), imageArea.getHeight(),
                 0, 0, overlayImage.getWidth(), overlayImage.getHeight());
}
