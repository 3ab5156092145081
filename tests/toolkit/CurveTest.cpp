/*
 * Tests the equaliser curve components from filter response to pixels. Filters give a dB value per
 * point, points become a path in a unit-height space, and a transform scales that path to the
 * component when it is painted. Updates are partly deferred: updateCurve fills the points and
 * marks the path as stale, and a timer callback then rebuilds the path and repaints. Tests must
 * therefore run the message loop before they look at the path. DrawEQCurve and
 * DrawEQCurveImageOverlay differ in what their timers do, and several cases pin down that
 * difference.
 */
#include "GuiTestHelpers.h"
#include "RepaintCounter.h"

namespace
{
    /** A filter whose response is the same real gain at every frequency. */
    struct FlatFilter
    {
        explicit FlatFilter (double linearGain, bool enabled = true)
        {
            // With the remaining coefficients at their defaults the transfer function reduces to
            // b0, so expected dB values can be worked out by hand.
            filter.b0 = linearGain;
            filter.enabled = enabled;
        }

        MyIIRFilter filter;
    };

    // A gain of 2 gives about 6.02 dB. Zero would give minus infinity, which is why the floor of
    // -100 is written out in the case table.
    double dbOf (double gain)   { return 20.0 * std::log10 (gain); }

    // Gives pending timer callbacks time to run. Path and repaint checks made before this call
    // would see the old state.
    void settle()   { testsupport::runMessageLoop (100); }

    /** Opaque colour comparison that allows for premultiplied rounding and image resampling. */
    bool looksLike (juce::Colour actual, juce::Colour expected, int tolerance = 16)
    {
        return std::abs ((int) actual.getRed() - (int) expected.getRed()) <= tolerance
            && std::abs ((int) actual.getGreen() - (int) expected.getGreen()) <= tolerance
            && std::abs ((int) actual.getBlue() - (int) expected.getBlue()) <= tolerance;
    }
}

TEST (CurvePoints, TenthPowerWarpFromTwentyHertz)
{
    DrawEQCurve curve;
    ASSERT_EQ (curve.points.size(), 100u);

    struct Case { int index; float hz; float tolerance; };
    // Frequencies are evenly spaced in their tenth root: f = (a + i/n * (b - a))^10, with a =
    // 20^0.1 = 1.349 and b = 20000^0.1 = 2.692. For i = 50 of 100 the base is 2.021, which gives
    // 1135 Hz.
    const Case cases[] = { { 0, 20.0f, 1.0e-3f }, { 1, 22.08f, 0.01f }, { 50, 1135.2f, 0.1f }, { 98, 18092.0f, 1.0f }, { 99, 19024.0f, 1.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (curve.getPointFrequency (c.index, 100), c.hz, c.tolerance) << c.index;

    // Index 100 is one past the last point. The range ends at 20 kHz there, so the last real point
    // stays at about 19 kHz.
    EXPECT_NEAR (curve.getPointFrequency (100, 100), 20000.0f, 0.01f);

    struct YCase { float dB; float y; };
    // y = 0.5 - dB / 40, with 0 at the top. Values beyond 20 dB are not clamped, so 40 dB lands
    // above the area at -0.5.
    for (const auto& c : { YCase { 20.0f, 0.0f }, YCase { 0.0f, 0.5f }, YCase { -20.0f, 1.0f }, YCase { 40.0f, -0.5f }, YCase { 6.0f, 0.35f } })
        EXPECT_FLOAT_EQ (curve.dbToCurveY (c.dB), c.y) << c.dB;
}

TEST (CurvePoints, SeriesAndParallelFiltersCombineInListOrder)
{
    FlatFilter unity (1.0), plus6a (2.0), plus6b (2.0), disabled (10.0, false), zero (0.0);

    struct Case
    {
        const char* name;
        std::vector<MyIIRFilter*> filters;
        double updateDb;   // updateCurve: the combined complex response
        double timerDb;    // the base timer: the sum of each filter's dB
    };

    // A parallel filter: response 1 x outputGain 0.5 = 0.5, weight 2. Series 2, then parallel:
    // H = 2 x 0.5 + 0.5 x 2 = 2 (+6 dB), while the base timer sums +6 dB and -6 dB.
    FlatFilter parallel (1.0);
    parallel.filter.outputGain = 0.5;
    parallel.filter.parallel = true;
    parallel.filter.parallelWeight = 2.0f;

    // In the floor case the combined response is 2 x 0 = 0, giving -100 dB. The timer floors each
    // filter before adding, so it reaches -100 + 6.02 = -93.98 instead. The disabled filter would
    // add 20 dB if it were counted.
    const Case cases[] = {
        { "unity series",             { &unity.filter },                              0.0,          0.0 },
        { "two +6 dB in series",      { &plus6a.filter, &plus6b.filter },             2 * dbOf (2), 2 * dbOf (2) },
        { "disabled filter ignored",  { &plus6a.filter, &disabled.filter },           dbOf (2),     dbOf (2) },
        { "zero response",            { &zero.filter },                               -100.0,       -100.0 },
        { "floor per filter in sum",  { &zero.filter, &plus6a.filter },               -100.0,       -100.0 + dbOf (2) },
        { "parallel after series",    { &plus6a.filter, &parallel.filter },           dbOf (2),     0.0 },
    };

    for (const auto& c : cases)
    {
        DrawEQCurve curve;
        // The curve stores plain pointers, so the filters must outlive it. Here they are declared
        // outside the loop.
        curve.filters = c.filters;
        curve.updateCurve();

        // A step of 33 visits points 0, 33, 66 and 99, so both ends are included.
        for (size_t i = 0; i < curve.points.size(); i += 33)
            EXPECT_NEAR (curve.points[i], c.updateDb, 1.0e-4) << c.name << " point " << i;

        // The base class's timer recomputes the points, replacing the values from updateCurve with
        // the per-filter dB sum.
        settle();

        for (size_t i = 0; i < curve.points.size(); i += 33)
            EXPECT_NEAR (curve.points[i], c.timerDb, 1.0e-4) << c.name << " point " << i;
    }
}

TEST (CurvePoints, FollowsARealFilterResponse)
{
    // A first-order low-pass written directly: H(z) = (1 - p) / (1 - p z^-1).
    MyIIRFilter lowPass;
    const auto p = 0.9;
    lowPass.b0 = 1.0 - p;
    // The denominator is 1 + a1 z^-1, hence the minus sign. At DC the gain is 0.1 / (1 - 0.9) = 1,
    // or 0 dB.
    lowPass.a1 = -p;

    DrawEQCurve curve;
    curve.filters = { &lowPass };
    curve.updateCurve();

    for (int i : { 0, 50, 99 })
    {
        const auto f = (double) curve.getPointFrequency (i, 100);
        // This expectation comes from the filter's own response method, so it proves only that the
        // curve samples it correctly. The two checks after the loop test the shape independently.
        const auto expected = dbOf (std::abs (lowPass.getComplexAtFrequency (f)));
        EXPECT_NEAR (curve.points[(size_t) i], expected, 1.0e-3) << i;
    }

    EXPECT_NEAR (curve.points[0], 0.0, 0.05);           // DC gain 1
    EXPECT_LT (curve.points[99], curve.points[50]);     // falls with frequency
}

TEST (CurvePath, EmptyFilterListKeepsTheFlatCurve)
{
    DrawEQCurveImageOverlay overlay;
    overlay.setBounds (0, 0, 100, 50);
    RepaintCounter repaints (overlay);

    EXPECT_FALSE (overlay.isTimerRunning());
    EXPECT_TRUE (overlay.curvePath.isEmpty());

    overlay.updateCurve();
    EXPECT_TRUE (overlay.isTimerRunning());
    EXPECT_TRUE (overlay.needsUpdate);
    // With no filters the points keep their initial 0 dB, yet an update is still scheduled so that
    // the path gets built.
    EXPECT_EQ (overlay.points, std::vector<float> (100, 0.0f));

    settle();

    EXPECT_FALSE (overlay.isTimerRunning());
    EXPECT_FALSE (overlay.needsUpdate);
    EXPECT_EQ (repaints.count(), 1);

    const auto vertices = guitest::verticesOf (overlay.curvePath);
    // One hundred curve points plus two bottom corners, which close the shape for filling. The
    // right corner sits at x = 100, the number of points, while the last curve point is at x = 99.
    ASSERT_EQ (vertices.size(), 102u);

    for (size_t i = 0; i < 100; ++i)
    {
        EXPECT_FLOAT_EQ (vertices[i].x, (float) i);
        EXPECT_FLOAT_EQ (vertices[i].y, 0.5f);
    }

    EXPECT_FLOAT_EQ (vertices[100].x, 100.0f);
    EXPECT_FLOAT_EQ (vertices[100].y, 1.0f);
    EXPECT_FLOAT_EQ (vertices[101].x, 0.0f);
    EXPECT_FLOAT_EQ (vertices[101].y, 1.0f);
    EXPECT_EQ (overlay.curvePath.getBounds(), juce::Rectangle<float> (0.0f, 0.5f, 100.0f, 0.5f));
}

TEST (CurvePath, OverlayRebuildsOncePerBurstOfRequests)
{
    FlatFilter plus6 (2.0);
    DrawEQCurveImageOverlay overlay;
    overlay.filters = { &plus6.filter };
    RepaintCounter repaints (overlay);

    overlay.updateCurve();
    overlay.updateCurve();
    overlay.updateCurve();
    settle();

    // Each request only marks the same pending update, so three calls cost one path rebuild and
    // one repaint.
    EXPECT_EQ (repaints.count(), 1);
    EXPECT_FALSE (overlay.isTimerRunning());

    // The overlay does not recompute on its timer: a change after updateCurve does not show.
    plus6.filter.b0 = 4.0;
    // Setting the flag by hand forces a path rebuild without new points. The first vertex
    // therefore still shows 6.02 dB, at y = 0.5 - 6.02 x 0.025 = 0.349.
    overlay.needsUpdate = true;
    overlay.timerCallback();
    EXPECT_NEAR (overlay.points[0], dbOf (2), 1.0e-4);
    EXPECT_NEAR (guitest::verticesOf (overlay.curvePath)[0].y, 0.5f - (float) dbOf (2) * 0.025f, 1.0e-5f);

    repaints.reset();
    overlay.updateCurve();
    settle();
    EXPECT_EQ (repaints.count(), 1);
    EXPECT_NEAR (overlay.points[0], dbOf (4), 1.0e-4);
}

TEST (CurvePath, PlainCurveKeepsItsTimerAndDrawsAnOpenLine)
{
    DrawEQCurve curve;
    // Four points instead of the usual hundred show that the path follows the size of the vector.
    // No filters are set, so updateCurve leaves these values alone.
    curve.points = { 20.0f, 0.0f, -20.0f, 40.0f };
    RepaintCounter repaints (curve);

    curve.updateCurve();
    settle();

    // Unlike the overlay, the plain curve does not stop its timer after an update. It also adds no
    // closing corners, so there are as many vertices as points.
    EXPECT_TRUE (curve.isTimerRunning());
    EXPECT_EQ (repaints.count(), 1);

    const auto vertices = guitest::verticesOf (curve.curvePath);
    ASSERT_EQ (vertices.size(), 4u);
    const float expectedY[] = { 0.0f, 0.5f, 1.0f, -0.5f };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (vertices[i].x, (float) i);
        EXPECT_FLOAT_EQ (vertices[i].y, expectedY[i]);
    }

    // While no update is pending the running timer repaints nothing.
    repaints.reset();
    settle();
    EXPECT_EQ (repaints.count(), 0);

    // Without points nothing is drawn, and nothing breaks.
    curve.points.clear();
    curve.updateCurve();
    settle();
    EXPECT_TRUE (curve.curvePath.isEmpty());

    DrawEQCurveFill fill;
    fill.points.clear();
    fill.createPath();
    EXPECT_TRUE (fill.curvePath.isEmpty());
}

TEST (CurvePaint, OverlayFillsTheAreaUnderTheCurveOrShowsItsPicture)
{
    DrawEQCurveImageOverlay overlay;
    overlay.setBounds (0, 0, 100, 40);
    overlay.points.assign (100, 10.0f);   // y = 0.25 in curve space
    overlay.createPath();
    // Maps unit height to 40 pixels, which puts the curve at y = 10. Row 5 is above it and stays
    // empty, row 30 is below it and is filled. X needs no scaling, with 100 points over 100
    // pixels.
    overlay.pathTransform = juce::AffineTransform::scale (1.0f, 40.0f);

    auto image = guitest::paint (overlay);
    EXPECT_EQ (image.getPixelAt (50, 5).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 30).getAlpha(), 0x66);
    EXPECT_TRUE (looksLike (image.getPixelAt (50, 30), juce::Colours::lightblue, 2));

    // A 10 x 10 picture: scaled by 10 to cover 100 x 40, centred (rows 30..69 of it show).
    juce::Image picture (juce::Image::ARGB, 10, 10, true);
    picture.clear ({ 0, 0, 10, 5 }, juce::Colours::red);
    picture.clear ({ 0, 5, 10, 5 }, juce::Colours::green);
    overlay.overlayImage = picture;

    image = guitest::paint (overlay);
    EXPECT_EQ (image.getPixelAt (50, 5).getAlpha(), 0);                         // clipped away
    EXPECT_EQ (image.getPixelAt (50, 15).getAlpha(), 0xff);
    // The scaled picture is 100 x 100 and shifted up by 30. Row 15 reads (15 + 30) / 10, picture
    // row 4, and row 35 reads picture row 6.
    EXPECT_TRUE (looksLike (image.getPixelAt (50, 15), juce::Colours::red));     // picture row 4
    EXPECT_TRUE (looksLike (image.getPixelAt (50, 35), juce::Colours::green));   // picture row 6

    DrawEQCurveImageOverlay empty;
    empty.setBounds (0, 0, 20, 20);
    EXPECT_TRUE (guitest::isBlank (guitest::paint (empty)));
}

TEST (CurvePaint, PlainCurveDrawsBackgroundAndLine)
{
    DrawEQCurve curve;
    curve.setBounds (0, 0, 100, 40);
    curve.points.assign (100, 0.0f);
    curve.curvePath.startNewSubPath (0.0f, 0.5f);
    curve.curvePath.lineTo (100.0f, 0.5f);
    curve.pathTransform = juce::AffineTransform::scale (1.0f, 40.0f);
    curve.curveThickness = 2.0;

    const auto image = guitest::paint (curve);
    EXPECT_EQ (image.getPixelAt (50, 5), curve.curveBackgroundColour);
    // The line is centred on y = 20 and 2 thick, so it covers rows 19 and 20. The thickness is in
    // pixels: scaled by 40 like the path, it would reach rows 5 and 22 too.
    EXPECT_TRUE (looksLike (image.getPixelAt (50, 19), juce::Colours::lightblue, 2));
    EXPECT_TRUE (looksLike (image.getPixelAt (50, 20), juce::Colours::lightblue, 2));
    EXPECT_EQ (image.getPixelAt (50, 22), curve.curveBackgroundColour);
}
