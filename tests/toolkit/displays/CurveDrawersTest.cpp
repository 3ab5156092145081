/*
 * These tests check filter responses against reference values and then check the curve components
 * that draw them. A typical curve test fills public fields by hand, lets setNumPoints or
 * updateCurve turn filter magnitudes into dB points, and calls a path builder. It then reads back
 * the points, the path's vertices, the transform or painted pixels. Paths are built in their own
 * units, point index across and 0 to 1 down, and pathTransform maps them to pixels. Filters and
 * value vectors are handed over as raw pointers, so each one is declared before the curve that
 * reads it.
 */
#include "GuiTestHelpers.h"
#include "ReferenceDsp.h"
#include "RepaintCounter.h"

namespace
{
    /** Both sets of a filter designed as type at hz (the oversampled one at four times the rate),
        applied at once. */
    void tune (MyIIRFilter2<float>& filter, int type, double hz, double q = 0.707, double gain = 1.0,
               double sampleRate = 48000.0)
    {
        // The lambda receives both coefficient sets, so a design can change them together in one
        // call. It captures the parameters by value.
        filter.changeCoefficients ([=] (MyIIRCoefficients& running, MyIIRCoefficients& oversampled)
                                   {
                                       for (auto* set : { &running, &oversampled })
                                       {
                                           set->type = type;
                                           set->Q = q;
                                           set->gain = gain;
                                           set->frequency = hz;
                                       }

                                       // The same frequency is designed at two rates: with the
                                       // default 48 kHz the oversampled set works at 192 kHz. Both
                                       // rates must be in place before calculateCoeff, which
                                       // derives the coefficients from the fields as they stand.
                                       running.sampleRate = sampleRate;
                                       oversampled.sampleRate = 4.0 * sampleRate;
                                       running.calculateCoeff();
                                       oversampled.calculateCoeff();
                                   },
                                   true);
    }

    /** A custom running set (raw coefficients as written) that passes every frequency unchanged. */
    void setUnityRunningSet (MyIIRFilter2<float>& filter, int type = 7)
    {
        // The oversampled set is left unnamed and untouched, so whatever an earlier tune()
        // designed there survives. The type 11 test depends on that.
        filter.changeCoefficients ([type] (MyIIRCoefficients& running, MyIIRCoefficients&)
                                   {
                                       running.type = type;
                                       // With b0 = a0 = 1 and the other coefficients 0 the
                                       // transfer function is 1 at any frequency, which is 20
                                       // log10 (1) = 0 dB.
                                       running.rawB0 = 1.0;
                                       running.rawB1 = running.rawB2 = running.rawA1 = running.rawA2 = 0.0;
                                       running.rawA0 = 1.0;
                                       running.outputGain = 1.0;
                                       running.calculateCoeff();
                                   },
                                   true);
    }

    // Designs a single set at 48 kHz through the reference helper, so frequencies passed to its
    // response should stay below 24 kHz.
    MyIIRCoefficients design (int type, double hz, double q, double gain)
    {
        return reference::designed (type, hz, q, gain, 48000.0);
    }

    // Converts a linear magnitude to decibels: 2 gives 6.02 dB and 1 gives 0 dB. A magnitude of 0
    // would give minus infinity, so callers pass positive values.
    double dbOf (double gain)   { return 20.0 * std::log10 (gain); }

    // Compares a path with the expected vertices in drawing order. The name goes into the failure
    // messages, because several cases share this helper.
    void expectVertices (const juce::Path& path, const std::vector<guitest::Vertex>& expected, const char* name)
    {
        const auto vertices = guitest::verticesOf (path);
        // A failed ASSERT leaves only this helper, not the calling test. It has to come before the
        // loop, which indexes both lists by the expected size.
        ASSERT_EQ (vertices.size(), expected.size()) << name;

        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR (vertices[i].x, expected[i].x, 1.0e-5f) << name << " vertex " << i;
            EXPECT_NEAR (vertices[i].y, expected[i].y, 1.0e-5f) << name << " vertex " << i;
        }
    }

    // Closing a subpath is an element of its own in a JUCE path and adds no vertex, so
    // expectVertices cannot tell an open path from a closed one.
    bool isClosed (const juce::Path& path)
    {
        for (juce::Path::Iterator it (path); it.next();)
            if (it.elementType == juce::Path::Iterator::closePath)
                return true;

        return false;
    }
}

//==============================================================================
TEST (ResponseFunctions, CoefficientSetMatchesItsTransferFunctionTimesOutputGain)
{
    struct Case { const char* name; int type; double hz, q, gain; };
    const Case cases[] = {
        { "low-pass",      0,   800.0, 0.707, 1.0 },
        { "high shelf",    4,  3000.0, 0.9,   3.0 },
        { "peaking",      10,  1000.0, 2.0,   0.25 },
        { "tilt shelf",   18,   500.0, 0.707, 2.0 },   // its output gain is 1 / gain
        { "one-pole hp",  14,   200.0, 1.0,   1.0 },
    };

    for (const auto& c : cases)
    {
        const auto set = design (c.type, c.hz, c.q, c.gain);

        // The list starts at DC and ends at 21 kHz, not far below the 24 kHz limit of a 48 kHz
        // design.
        for (double hz : { 0.0, 20.0, 440.0, 1000.0, 7000.0, 21000.0 })
        {
            const auto expected = reference::responseOf (set, hz);
            const auto actual = set.getComplexAtFrequency (hz);
            // The tolerance is relative for large responses and keeps a floor of 1e-9 for tiny
            // ones. The one-pole high-pass at 0 Hz, for example, has nothing to be relative to.
            EXPECT_NEAR (actual.real(), expected.real(), 1.0e-9 * (1.0 + std::abs (expected))) << c.name << " at " << hz;
            EXPECT_NEAR (actual.imag(), expected.imag(), 1.0e-9 * (1.0 + std::abs (expected))) << c.name << " at " << hz;
            EXPECT_DOUBLE_EQ (set.getMagnitudeAtFrequency (hz), std::abs (actual)) << c.name << " at " << hz;
        }
    }

    // Values a reader can check by hand: unity at DC, the peak gain, the tilt's two plateaus.
    EXPECT_NEAR (design (0, 800.0, 0.707, 1.0).getMagnitudeAtFrequency (0.0), 1.0, 1.0e-12);
    EXPECT_NEAR (design (10, 1000.0, 2.0, 2.0).getMagnitudeAtFrequency (1000.0), 2.0, 1.0e-9);
    // With gain 2 the tilt's output gain is 1/2, so the lows settle at 0.5 and the highs at 2.
    // Both plateaus are only approached at 1 Hz and 23 kHz, hence the wider tolerances here and on
    // the next line.
    EXPECT_NEAR (design (18, 500.0, 0.707, 2.0).getMagnitudeAtFrequency (1.0), 0.5, 1.0e-3);
    EXPECT_NEAR (design (18, 500.0, 0.707, 2.0).getMagnitudeAtFrequency (23000.0), 2.0, 1.0e-2);
}

TEST (ResponseFunctions, FilterMagnitudeIsTheResponseTimesTheGain)
{
    // The gain scales the magnitude as a level, whatever the design; the output gain, which
    // getComplexAtFrequency applies, does not enter.
    MyIIRFilter filter;
    // All fields, the gain and output gain included, are set before calculateCoeff. Gain 2 and
    // output gain 0.5 differ on purpose, so that mixing them up would change the result.
    filter.type = 0;
    filter.frequency = 1000.0;
    filter.Q = 0.707;
    filter.gain = 2.0;
    filter.sampleRate = 48000.0;
    filter.outputGain = 0.5;
    filter.calculateCoeff();

    // The complex response already contains the output gain, so the expected value divides by 0.5
    // to remove it and then multiplies by the gain of 2.
    for (double hz : { 20.0, 1000.0, 9000.0 })
        EXPECT_FLOAT_EQ (filter.getMagnitudeAtFrequency (hz),
                         (float) (std::abs (filter.getComplexAtFrequency (hz)) / 0.5 * 2.0)) << hz;

    // At 1 Hz a 1 kHz low-pass passes practically 1, which leaves the gain alone: 1 × 2 = 2.
    EXPECT_NEAR (filter.getMagnitudeAtFrequency (1.0), 2.0f, 1.0e-4f);

    filter.type = 10;   // a +6 dB peak: 2 from its coefficients, times the gain
    filter.calculateCoeff();
    EXPECT_NEAR (filter.getMagnitudeAtFrequency (1000.0), 4.0f, 1.0e-4f);
}

//==============================================================================
TEST (EQCurve2, PointsFollowTheTenthPowerWarp)
{
    DrawEQCurve2 curve;
    // The count is part of the warp, because a point's position is its index divided by this
    // number.
    curve.setNumPoints (100);

    // r = 0.001^0.1 = 0.50119: the warp's value at point 0.
    EXPECT_NEAR (std::pow (curve.minFrequency / curve.maxFrequency, 0.1), 0.50119, 1.0e-5);

    // The expected values follow 20000 × (r + (1 - r) × i / 100)^10. Point 50 gives 0.7506^10 =
    // 0.05676, or 1135.2 Hz. Point 99 gives 0.9950^10, about 19024 Hz: the divisor is the count
    // and not the count less one, so the last point stays short of 20 kHz.
    struct Case { int index; float hz, tolerance; };
    for (const auto& c : { Case { 0, 20.0f, 1.0e-3f }, Case { 50, 1135.2f, 0.5f }, Case { 99, 19024.0f, 2.0f } })
        EXPECT_NEAR (curve.getPointFrequency (c.index), c.hz, c.tolerance) << c.index;
}

TEST (EQCurve2, UnitySetGivesZeroDbDrawnAtTheZeroLine)
{
    MyIIRFilter2<float> unity;
    setUnityRunningSet (unity);

    DrawEQCurve2 curve;
    curve.rangeAbove = 12.0;
    curve.rangeBelow = 36.0;   // y0 = 12 / 48 = 0.25
    // Filters and mask have to be set before setNumPoints, since that call also computes the
    // curve, as the curveComputed check shows.
    curve.filters = { &unity };
    curve.bandEnabled = { true };
    curve.setNumPoints (100);
    EXPECT_TRUE (curve.curveComputed);

    for (size_t i = 0; i < curve.points.size(); ++i)
        EXPECT_NEAR (curve.points[i], 0.0f, 1.0e-6f) << i;

    // A width of 198 makes each of the 99 steps between the 100 points exactly 2 pixels wide, so
    // the transform can be compared without a tolerance.
    curve.setBounds (0, 0, 198, 100);
    curve.buildCurvePath();
    const auto vertices = guitest::verticesOf (curve.curvePath);
    ASSERT_EQ (vertices.size(), 100u);

    for (const auto& v : vertices)
        EXPECT_FLOAT_EQ (v.y, 0.25f);

    // Through the transform: the last point at the right edge, 0 dB a quarter down.
    EXPECT_EQ (juce::Point<float> (99.0f, 0.25f).transformedBy (curve.pathTransform), juce::Point<float> (198.0f, 25.0f));
}

// A filter counts only if its pointer is set, its own enabled flag is on, and the mask has a true
// entry at its position. Positions beyond the end of the mask count as off.
TEST (EQCurve2, SumsEnabledFiltersAtEnabledPositionsOnly)
{
    MyIIRFilter2<float> first, second;
    // Both filters get the same design, so the expected curve is simply the number of contributing
    // filters times the response of one.
    tune (first, 10, 1000.0, 1.0, 2.0);
    tune (second, 10, 1000.0, 1.0, 2.0);

    struct Case
    {
        const char* name;
        std::vector<MyIIRFilter2<float>*> filters;
        std::vector<bool> mask;
        bool secondEnabled;
        // How many of the two filters should reach the sum; 0 means a flat line at 0 dB.
        int contributing;
    };

    const Case cases[] = {
        { "both",                    { &first, &second },  { true, true },  true,  2 },
        { "second masked",           { &first, &second },  { true, false }, true,  1 },
        { "second disabled",         { &first, &second },  { true, true },  false, 1 },
        { "mask shorter than list",  { &first, &second },  { true },        true,  1 },
        { "no mask",                 { &first, &second },  {},              true,  0 },
        { "missing filter",          { &first, nullptr },  { true, true },  true,  1 },
    };

    // The expected values come from the first filter's running set. The oversampled set is read
    // only because the call returns both.
    MyIIRCoefficients single, unused;
    first.readCoefficientSets (single, unused);

    for (const auto& c : cases)
    {
        // The second filter is shared by the cases, so its flag is set afresh in each pass and
        // switched on again after the loop.
        second.enabled = c.secondEnabled;

        DrawEQCurve2 curve;
        curve.filters = c.filters;
        curve.bandEnabled = c.mask;
        curve.setNumPoints (100);

        for (int i : { 0, 40, 50, 60, 99 })
        {
            // The frequency is read back from the curve as the float it used, so rounding in the
            // warp cannot show up as a level error.
            const auto f = (double) curve.getPointFrequency (i);
            EXPECT_NEAR (curve.points[(size_t) i], c.contributing * dbOf (single.getMagnitudeAtFrequency (f)), 1.0e-4)
                << c.name << " point " << i;
        }
    }

    // The peak itself: near point 50 (1135 Hz) two +6 dB peaks at 1 kHz add up to almost +12 dB.
    second.enabled = true;
    // Each peak is 20 log10 (2) = 6.02 dB at its centre, so two give 12.04 dB, just under the
    // upper limit of 12.05. Point 50 lies a little beside the centre, which the lower limit of 11
    // allows for.
    DrawEQCurve2 curve;
    curve.filters = { &first, &second };
    curve.bandEnabled = { true, true };
    curve.setNumPoints (100);
    EXPECT_GT (curve.points[50], 11.0f);
    EXPECT_LT (curve.points[50], 12.05f);
}

TEST (EQCurve2, EmptyFilterListLeavesThePoints)
{
    DrawEQCurve2 curve;
    // Points written by hand stand for an earlier curve. Without filters updateCurve must neither
    // clear them nor report a computed curve.
    curve.points = { 3.0f, -3.0f, 6.0f };
    curve.updateCurve();

    EXPECT_EQ (curve.points, (std::vector<float> { 3.0f, -3.0f, 6.0f }));
    EXPECT_FALSE (curve.curveComputed);

    // Growing keeps the existing points and appends zeros, with no filters there to recompute
    // them.
    curve.setNumPoints (5);
    EXPECT_EQ (curve.points, (std::vector<float> { 3.0f, -3.0f, 6.0f, 0.0f, 0.0f }));
}

TEST (EQCurve2, TypeElevenIsEvaluatedOnItsOversampledSet)
{
    // The running set passes everything; the oversampled set is a 1 kHz low-pass at 192 kHz.
    MyIIRFilter2<float> filter;
    // The order matters: tune() designs both sets as a low-pass, then setUnityRunningSet
    // overwrites just the running one. Swapped, the low-pass would replace the unity set.
    tune (filter, 0, 1000.0);
    setUnityRunningSet (filter, 11);

    MyIIRCoefficients running, oversampled;
    filter.readCoefficientSets (running, oversampled);
    // The rest of the test means nothing unless the type is still 11 after calculateCoeff, so a
    // mismatch stops it here.
    ASSERT_EQ (running.type, 11);

    DrawEQCurve2 curve;
    curve.filters = { &filter };
    curve.bandEnabled = { true };
    curve.setNumPoints (100);

    for (int i : { 0, 50, 90 })
        EXPECT_NEAR (curve.points[(size_t) i], dbOf (oversampled.getMagnitudeAtFrequency (curve.getPointFrequency (i))), 1.0e-4) << i;

    // Point 90 lies near 12 kHz, more than three octaves above the cutoff, where the low-pass is
    // far below -30 dB. Had the running set been used, the value would be 0 dB.
    EXPECT_LT (curve.points[90], -30.0f);
}

TEST (EQCurve2, BandMaskAndBounds)
{
    DrawEQCurve2 curve;
    curve.bandEnabled = { true, false };

    // Indices just outside the mask on either side are ignored: nothing is changed and the mask
    // does not grow.
    curve.setBandEnabled (-1, false);
    curve.setBandEnabled (2, true);
    EXPECT_EQ (curve.bandEnabled, (std::vector<bool> { true, false }));

    curve.setBandEnabled (1, true);
    curve.setBandEnabled (0, false);
    EXPECT_EQ (curve.bandEnabled, (std::vector<bool> { false, true }));

    curve.setNumPoints (100);
    // Only the size is taken from the bounds. The position (5, 5) is dropped and the curve sits at
    // (0, 0) of its parent.
    curve.setBounds (5, 5, 300, 100);
    EXPECT_EQ (curve.getBounds(), juce::Rectangle<int> (0, 0, 300, 100));
    EXPECT_EQ (juce::Point<float> (99.0f, 1.0f).transformedBy (curve.pathTransform), juce::Point<float> (300.0f, 100.0f));

    // One point, or none: no step to divide by, and nothing to draw.
    for (int count : { 1, 0, -4 })
    {
        // The count is changed before the bounds are set, so the transform is worked out for the
        // new count. Negative counts end up as no points.
        curve.setNumPoints (count);
        curve.setBounds (0, 0, 300, 100);
        // mat00 is the horizontal scale, the width divided by the number of steps, and one point
        // has no steps. An infinite value here would spoil whatever is drawn through the
        // transform.
        EXPECT_TRUE (std::isfinite (curve.pathTransform.mat00)) << count;
        EXPECT_EQ (curve.points.size(), (size_t) juce::jmax (0, count));

        // No picture is compared from here on: building the band and both ways of painting only
        // have to get through with one point or none.
        curve.buildBandPath();
        guitest::Canvas canvas (300, 100);
        curve.paint (canvas.g);
        curve.paintMirroredImage (canvas.g);
    }
}

TEST (EQCurve2, PathBuildersShapeTheCurve)
{
    // rangeAbove = rangeBelow = 24: 0 dB at y 0.5, +12 dB at 0.25, -12 dB at 0.75.
    DrawEQCurve2 curve;
    curve.points = { 0.0f, 12.0f, -12.0f };
    curve.lineThickness = 4.8;   // d = 2.4 / 48 = 0.05

    using Builder = void (DrawEQCurve2::*)();
    // Each row pairs a builder with the outline it must leave in curvePath, in drawing order, and
    // whether that outline is closed.
    struct Case { const char* name; Builder build; std::vector<guitest::Vertex> vertices; bool closed; };

    // Both fills run on to x = 3, the number of points, one step past the last index, before
    // returning to x = 0: the plain fill along the bottom at 1, the zero fill along the 0 dB line
    // at 0.5. The band goes out along y + 0.05 and comes back along y - 0.05, so the point at 0.25
    // appears as 0.30 and later as 0.20.
    const Case cases[] = {
        { "curve",     &DrawEQCurve2::buildCurvePath,    { { 0, 0.5f }, { 1, 0.25f }, { 2, 0.75f } }, false },
        { "fill",      &DrawEQCurve2::buildFillPath,     { { 0, 0.5f }, { 1, 0.25f }, { 2, 0.75f }, { 3, 1.0f }, { 0, 1.0f } }, true },
        { "zero fill", &DrawEQCurve2::buildZeroFillPath, { { 0, 0.5f }, { 1, 0.25f }, { 2, 0.75f }, { 3, 0.5f }, { 0, 0.5f } }, true },
        { "band",      &DrawEQCurve2::buildBandPath,     { { 0, 0.55f }, { 1, 0.30f }, { 2, 0.80f }, { 2, 0.70f }, { 1, 0.20f }, { 0, 0.45f } }, true },
    };

    for (const auto& c : cases)
    {
        // The leftover rectangle would add vertices to the comparison if a builder appended to the
        // old path.
        curve.curvePath.addRectangle (0.0f, 0.0f, 9.0f, 9.0f);   // builders start afresh
        (curve.*c.build)();
        expectVertices (curve.curvePath, c.vertices, c.name);
        EXPECT_EQ (isClosed (curve.curvePath), c.closed) << c.name;
    }
}

TEST (EQCurve2, EachVariantUpdatesOnceWithItsOwnPath)
{
    MyIIRFilter2<float> peak;
    // A gain of 4 is a peak of 12.04 dB, so point 50, near 1135 Hz, ends up above 11 only if the
    // update really computed the curve.
    tune (peak, 10, 1000.0, 1.0, 4.0);

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<DrawEQCurve2>()> make;
        // The builder whose path this variant should choose by itself when its timer fires.
        void (DrawEQCurve2::*build)();
    };

    const Case cases[] = {
        { "line",     [] { return std::make_unique<DrawEQCurve2>(); },          &DrawEQCurve2::buildCurvePath },
        { "filled",   [] { return std::make_unique<DrawEQCurve2Filled>(); },    &DrawEQCurve2::buildFillPath },
        { "shaded",   [] { return std::make_unique<DrawEQCurve2Shaded>(); },    &DrawEQCurve2::buildZeroFillPath },
        { "band",     [] { return std::make_unique<DrawEQCurve2Band>(); },      &DrawEQCurve2::buildBandPath },
        { "image",    [] { return std::make_unique<DrawEQCurve2ImageFill>(); }, &DrawEQCurve2::buildFillPath },
    };

    for (const auto& c : cases)
    {
        auto curve = c.make();
        curve->filters = { &peak };
        curve->bandEnabled = { true };
        curve->setBounds (0, 0, 200, 100);

        RepaintCounter repaints (*curve);
        // The second request arrives while the timer is already running, and the two must merge
        // into a single update and a single repaint.
        curve->requestUpdate();
        curve->requestUpdate();
        EXPECT_TRUE (curve->isTimerRunning()) << c.name;

        // Timer callbacks need a running message loop. Afterwards the timer has to be stopped, as
        // it serves one update per request.
        testsupport::runMessageLoop (150);
        EXPECT_FALSE (curve->isTimerRunning()) << c.name;
        EXPECT_EQ (repaints.count(), 1) << c.name;
        EXPECT_GT (curve->points[50], 11.0f) << c.name;

        // The path made by the timer is copied before the expected builder runs on the same
        // points. Equal paths show that the variant picked that builder.
        const auto built = curve->curvePath;
        ((*curve).*c.build)();
        EXPECT_EQ (built, curve->curvePath) << c.name;
    }
}

TEST (EQCurve2, FilledPaintsUseTheirOpacityAndPicture)
{
    // All points +12 dB of ±24: the curve a quarter down a 100 × 100 component.
    const auto setUp = [] (DrawEQCurve2& curve)
    {
        // With 24 dB on either side, +12 dB lies at (24 - 12) / 48 = 0.25, or 25 pixels down.
        curve.points = std::vector<float> (100, 12.0f);
        curve.setBounds (0, 0, 100, 100);
        curve.fillColour = juce::Colours::red;
    };

    // Opacity is limited to 0 to 1: 0.5 × 255 rounds to 128, -1 becomes fully transparent and 2
    // fully opaque.
    struct Case { float opacity; int alpha; };
    for (const auto& c : { Case { 0.5f, 128 }, Case { -1.0f, 0 }, Case { 2.0f, 255 } })
    {
        DrawEQCurve2 curve;
        setUp (curve);
        curve.setFillOpacity (c.opacity);
        // The zero fill covers rows 25 to 50 here, so row 40 lies inside it and row 70 outside.
        curve.buildZeroFillPath();

        guitest::Canvas canvas (100, 100);
        curve.paintFilledWithOpacity (canvas.g);
        EXPECT_NEAR (canvas.at (50, 40).getAlpha(), c.alpha, 2) << c.opacity;   // between +12 dB and 0 dB
        EXPECT_EQ (canvas.at (50, 70).getAlpha(), 0) << c.opacity;              // below 0 dB
    }

    DrawEQCurve2 curve;
    setUp (curve);
    // This fill reaches down to the bottom edge, so row 60 is now covered and only the part above
    // row 25 stays empty.
    curve.buildFillPath();

    guitest::Canvas filled (100, 100);
    curve.paintImageThroughCurve (filled.g);   // no picture: the fill colour
    EXPECT_TRUE (guitest::isNear (filled.at (50, 60), juce::Colours::red));
    EXPECT_EQ (filled.at (50, 10).getAlpha(), 0);

    // The picture is just 10 × 10, yet it has to show at (95, 95) too, far beyond its own size.
    curve.overlayImage = guitest::solidImage (10, 10, juce::Colours::lime);
    guitest::Canvas seen (100, 100);
    curve.paintImageThroughCurve (seen.g);
    EXPECT_TRUE (guitest::isNear (seen.at (50, 60), juce::Colours::lime));
    EXPECT_TRUE (guitest::isNear (seen.at (95, 95), juce::Colours::lime));
    EXPECT_EQ (seen.at (50, 10).getAlpha(), 0);
}

TEST (EQCurve2, MirroredImageBandSpansTheWidth)
{
    // 0 dB everywhere: the band runs from a quarter to three quarters of the height.
    DrawEQCurve2MirroredImage curve;
    curve.points = std::vector<float> (50, 0.0f);
    curve.setBounds (0, 0, 200, 200);
    curve.overlayImage = guitest::solidImage (100, 50, juce::Colours::blue);
    curve.stretchImage = true;
    curve.keepImageProportions = false;

    // The band covers rows 50 to 150. The samples at x = 3 and x = 197 check that it reaches both
    // sides, and rows 40 and 160 that the picture is cut off outside it.
    guitest::Canvas canvas (200, 200);
    curve.paint (canvas.g);
    EXPECT_TRUE (guitest::isNear (canvas.at (197, 100), juce::Colours::blue));
    EXPECT_TRUE (guitest::isNear (canvas.at (3, 60), juce::Colours::blue));
    EXPECT_EQ (canvas.at (100, 40).getAlpha(), 0);
    EXPECT_EQ (canvas.at (100, 160).getAlpha(), 0);

    // Where the picture goes, for a wide and a tall picture.
    struct Case { int iw, ih; bool stretch, keep; juce::Rectangle<int> area; };
    // With proportions kept, the scale is the smaller of the two ratios. For 100 × 50 that is min
    // (200 / 100, 200 / 50) = 2, giving 200 × 100 with (200 - 100) / 2 = 50 pixels above it.
    const Case cases[] = {
        { 100, 50, false, true,  { 50, 75, 100, 50 } },    // its own size, centred
        { 100, 50, true,  false, { 0, 0, 200, 200 } },     // the whole component
        { 100, 50, true,  true,  { 0, 50, 200, 100 } },    // wide: width-limited
        { 50, 100, true,  true,  { 50, 0, 100, 200 } },    // tall: height-limited
    };

    for (const auto& c : cases)
    {
        curve.overlayImage = guitest::solidImage (c.iw, c.ih, juce::Colours::blue);
        curve.stretchImage = c.stretch;
        curve.keepImageProportions = c.keep;

        guitest::Canvas again (200, 200);
        // imageArea is worked out while painting, so it is valid for the new settings only after
        // this call.
        curve.paint (again.g);
        EXPECT_EQ (curve.imageArea, c.area) << c.iw << "x" << c.ih << " stretch " << c.stretch << " keep " << c.keep;
    }
}

//==============================================================================
TEST (RangeCurve, FilledPathClosesAlongTheBottom)
{
    // Unlike the EQ points these are not decibels: the values are used directly as heights, with 0
    // at the top and 1 at the bottom.
    const std::vector<float> values { 0.25f, 0.75f };

    DrawRangeCurveFilled curve;
    curve.values = &values;
    curve.updatePath();

    expectVertices (curve.curvePath, { { 0, 0.25f }, { 1, 0.75f } }, "line");
    // The fill closes at x = 2, the number of values, one step past the last index, just as the EQ
    // fill does.
    expectVertices (curve.fillPath, { { 0, 0.25f }, { 1, 0.75f }, { 2, 1.0f }, { 0, 1.0f } }, "fill");
    EXPECT_TRUE (isClosed (curve.fillPath));
    EXPECT_FALSE (isClosed (curve.curvePath));
}

TEST (RangeCurve, RoundedCornersAndMissingValues)
{
    const std::vector<float> zigzag { 0.0f, 1.0f, 0.0f };

    // Counts quadratic and cubic segments alike, so the test does not depend on which kind the
    // rounding produces.
    const auto countCurves = [] (const juce::Path& path)
    {
        int n = 0;
        for (juce::Path::Iterator it (path); it.next();)
            n += it.elementType == juce::Path::Iterator::quadraticTo || it.elementType == juce::Path::Iterator::cubicTo;
        return n;
    };

    DrawRangeCurve curve;
    curve.values = &zigzag;
    curve.updatePath();
    EXPECT_EQ (countCurves (curve.curvePath), 0);

    // Three values have one corner between two lines. The ends must not be rounded, so the path
    // still finishes exactly at (2, 0).
    curve.cornerRadius = 0.3f;
    curve.updatePath();
    EXPECT_EQ (countCurves (curve.curvePath), 1);   // the one inner corner
    EXPECT_EQ (curve.curvePath.getCurrentPosition(), juce::Point<float> (2.0f, 0.0f));

    const std::vector<float> none;
    DrawRangeCurveFilled filled;

    // A null pointer and an empty vector are handled alike. The first curve still holds the zigzag
    // path, so it also shows that old contents are removed.
    for (const auto* values : { static_cast<const std::vector<float>*> (nullptr), &none })
    {
        curve.values = values;
        curve.updatePath();
        EXPECT_TRUE (curve.curvePath.isEmpty());

        filled.values = values;
        filled.updatePath();
        EXPECT_TRUE (filled.curvePath.isEmpty());
        EXPECT_TRUE (filled.fillPath.isEmpty());
    }
}

TEST (RangeCurve, OneShotTimerAndMeterBarColours)
{
    const std::vector<float> values { 0.5f, 0.5f, 0.5f };
    const juce::Colour bar (0xff20c0ff);

    MyLookAndFeel look;
    look.setColour (MyLookAndFeel::meterBarColourId, bar);

    DrawRangeCurveFilled curve;
    curve.setLookAndFeel (&look);
    curve.setBounds (0, 0, 100, 100);
    curve.values = &values;
    curve.lineThickness = 3.0f;
    // Indices 0 to 2 spread over 100 pixels and a value of 0.5 lands on row 50, where the pixels
    // are sampled below.
    curve.pathTransform = juce::AffineTransform::scale (50.0f, 100.0f);

    // The flag and the timer are set by hand. One callback has to rebuild the paths, clear the
    // flag and stop the timer.
    curve.needsUpdate = true;
    curve.startTimer (10);
    testsupport::runMessageLoop (100);
    EXPECT_FALSE (curve.isTimerRunning());
    EXPECT_FALSE (curve.needsUpdate);
    ASSERT_FALSE (curve.fillPath.isEmpty());

    const auto picture = guitest::paint (curve);
    // Row 50 is the line in the full bar colour, row 80 the fill at half brightness and 0xcc, or
    // 80 percent, opacity, and row 20 lies above the curve. The fill gets a wider tolerance for
    // rounding in the blend.
    EXPECT_TRUE (guitest::isNear (picture.getPixelAt (50, 50), bar));
    EXPECT_TRUE (guitest::isNear (picture.getPixelAt (50, 80), bar.withBrightness (0.5f).withAlpha ((juce::uint8) 0xcc), 8));
    EXPECT_EQ (picture.getPixelAt (50, 20).getAlpha(), 0);

    // A look-and-feel without the toolkit's ids draws in black, without asserting.
    curve.setLookAndFeel (nullptr);
    juce::LookAndFeel_V4 plain;
    DrawRangeCurve line;
    line.setLookAndFeel (&plain);
    line.setBounds (0, 0, 100, 100);
    line.values = &values;
    line.lineThickness = 3.0f;
    line.pathTransform = curve.pathTransform;
    line.updatePath();
    EXPECT_TRUE (guitest::isNear (guitest::paint (line).getPixelAt (50, 50), juce::Colours::black));
    // JUCE expects components to let go of a look-and-feel before it is destroyed.
    line.setLookAndFeel (nullptr);
}
