/*
 * Turns a list of filters into a drawn frequency response: points holds decibels, curvePath the
 * line built from them. updateCurve samples the filters and arms a timer through needsUpdate; the
 * timer callback then rebuilds the path and repaints, so several updates between two ticks cost
 * one redraw. The base callback samples the filters again, while the image overlay's callback
 * draws the points as updateCurve left them.
 */
namespace DrawEQCurveHelpers
{
    /** The settings that combine a filter into the curve, read under the filter's lock. */
    struct FilterSettings
    {
        bool enabled, parallel;
        double outputGain, parallelWeight;
    };

    FilterSettings readSettings (const MyIIRFilter& filter)
    {
        const std::lock_guard<std::mutex> lock (filter.mutex);
        return { filter.enabled, filter.parallel, filter.outputGain, (double) filter.parallelWeight };
    }
}

DrawEQCurve::DrawEQCurve() = default;

DrawEQCurve::~DrawEQCurve()
{
    stopTimer();
}

float DrawEQCurve::getPointFrequency (int i, int n) const
{
    return pointFrequency (i, n, minFrequency, maxFrequency);
}

float DrawEQCurve::pointFrequency (int i, int n, double minHz, double maxHz) noexcept
{
    // Spaces points by a tenth-power law, denser in hertz at the low end. With 20 to 20000 Hz, a
    // is about 0.501, so t = 0 gives 20 Hz and t = 0.5 about 1135 Hz. The maximum needs i = n, one
    // past the last point. n must not be 0.
    const auto a = (float) std::pow (10.0, std::log10 (minHz / maxHz) / 10.0);
    const auto t = (float) i / (float) n;
    return (float) (maxHz * std::pow ((double) (a + (1.0f - a) * t), 10.0));
}

float DrawEQCurve::magnitudeToDb (double magnitude) noexcept
{
    // Zero has no logarithm, so it takes the -100 dB floor; 0.5 gives about -6 dB.
    return magnitude > 0.0 ? (float) juce::jmax (-100.0, 20.0 * std::log10 (magnitude)) : -100.0f;
}

float DrawEQCurve::dbToCurveY (float dB) const noexcept
{
    // 0 dB lands at 0.5, +dbRange at 0 (top) and -dbRange at 1 (bottom); values beyond are not
    // clamped.
    return (float) (0.5 - (double) dB * (0.5 / dbRange));
}

void DrawEQCurve::updateCurve()
{
    const auto n = (int) points.size();

    if (! filters.empty())
    {
        for (int i = 0; i < n; ++i)
        {
            const auto f = (double) getPointFrequency (i, n);
            std::complex<double> h (1.0, 0.0);

            for (const auto* filter : filters)
            {
                // The lock is released on return, because the response is read under the same
                // non-recursive mutex.
                const auto settings = DrawEQCurveHelpers::readSettings (*filter);

                if (! settings.enabled)
                    continue;

                const auto response = filter->getComplexAtFrequency (f);

                // The result depends on filter order: a parallel filter scales everything
                // accumulated before it, then adds its own weighted response.
                if (settings.parallel)
                    h = h * settings.outputGain + response * settings.parallelWeight;
                else
                    h = h * response;
            }

            points[(size_t) i] = magnitudeToDb (std::abs (h));
        }
    }

    // Restarting a running timer would reset its countdown, and frequent updates could then
    // postpone the redraw.
    if (! isTimerRunning())
        startTimer (timerPeriodMs);

    needsUpdate = true;
}

void DrawEQCurve::timerCallback()
{
    if (! needsUpdate)
        return;

    needsUpdate = false;

    if (! filters.empty())
    {
        const auto n = (int) points.size();

        for (int i = 0; i < n; ++i)
        {
            const auto f = (double) getPointFrequency (i, n);
            auto sum = 0.0f;

            // Adding decibels multiplies magnitudes, as for filters in series: 6 dB and -2 dB give
            // 4 dB.
            for (const auto* filter : filters)
                if (DrawEQCurveHelpers::readSettings (*filter).enabled)
                    sum += magnitudeToDb (std::abs (filter->getComplexAtFrequency (f)));

            points[(size_t) i] = sum;
        }
    }

    buildCurveLine();
    repaint();
}

void DrawEQCurve::buildCurveLine()
{
    curvePath.clear();

    if (points.empty())
        return;

    curvePath.startNewSubPath (0.0f, dbToCurveY (points[0]));

    for (size_t i = 1; i < points.size(); ++i)
        curvePath.lineTo ((float) i, dbToCurveY (points[i]));
}

void DrawEQCurve::paint (juce::Graphics& g)
{
    g.fillAll (curveBackgroundColour);
    g.setColour (curveLineColour);
    g.strokePath (curvePath,
                  juce::PathStrokeType ((float) curveThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  pathTransform);
}

//==============================================================================
void DrawEQCurveFill::createPath()
{
    buildCurveLine();

    if (points.empty())
        return;

    // Closes the outline along the bottom edge, y = 1, so it can be filled or used as a clip.
    curvePath.lineTo ((float) points.size(), 1.0f);
    curvePath.lineTo (0.0f, 1.0f);
    curvePath.closeSubPath();
}

//==============================================================================
void DrawEQCurveImageOverlay::timerCallback()
{
    if (! needsUpdate)
        return;

    needsUpdate = false;
    createPath();
    repaint();
    // One redraw per update; updateCurve starts the timer again.
    stopTimer();
}

void DrawEQCurveImageOverlay::paint (juce::Graphics& g)
{
    if (! overlayImage.isValid())
    {
        g.setColour (curveFillColour);
        g.fillPath (curvePath, pathTransform);
        return;
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (curvePath, pathTransform);

    const auto iw = (float) overlayImage.getWidth();   // at least 1 in a valid image
    const auto ih = (float) overlayImage.getHeight();

    // Scaled uniformly to cover the whole component, centred.
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The larger ratio leaves no gaps: a 100 x 100 image in a 200 x 100 component scales by 2 and
    // shifts up by 50.
    const auto s = juce::jmax (w / iw, h / ih);

    g.drawImageTransformed (overlayImage,
                            juce::AffineTransform::scale (s).translated ((w - s * iw) * 0.5f, (h - s * ih) * 0.5f));
}
