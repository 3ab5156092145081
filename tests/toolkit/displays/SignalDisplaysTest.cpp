#include "AllocationCounter.h"
#include "GuiTestHelpers.h"
#include "RepaintCounter.h"

namespace
{
    /** Pushes the same value into every channel for count frames. */
    template <typename Target>
    void pushConstant (Target& target, int numChannels, int count, float value)
    {
        juce::AudioBuffer<float> buffer (numChannels, count);

        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, count);

        target.pushBuffer (buffer);
    }

    /** A stereo picture of one frame value (L, R) for the goniometer. */
    void pushStereo (MyGoniometerSource& source, float left, float right, int count = MyGoniometerSource::framesPerPicture)
    {
        std::vector<float> l ((size_t) count, left), r ((size_t) count, right);
        const float* channels[] = { l.data(), r.data() };
        source.pushBuffer (channels, 2, count);
    }
}

//==============================================================================
TEST (FrameHandover, PublishesFullPicturesOnly)
{
    MyFrameHandover handover (2, 8);

    EXPECT_FALSE (handover.hasNewData());
    EXPECT_FALSE (handover.takeNewData());
    EXPECT_EQ (handover.getSample (0, 3), 0.0f);   // silence before the first picture

    pushConstant (handover, 2, 5, 1.0f);
    EXPECT_FALSE (handover.hasNewData());

    pushConstant (handover, 2, 5, 2.0f);             // fills the first picture, starts the second
    ASSERT_TRUE (handover.takeNewData());
    EXPECT_FALSE (handover.hasNewData());

    const float expected[] = { 1, 1, 1, 1, 1, 2, 2, 2 };
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (handover.getSample (c, i), expected[i]) << c << ", " << i;

    // The reader keeps its picture until it takes a newer one; a slow reader skips pictures.
    pushConstant (handover, 2, 6 + 8 + 8, 3.0f);
    EXPECT_EQ (handover.getSample (0, 7), 2.0f);
    ASSERT_TRUE (handover.takeNewData());
    EXPECT_EQ (handover.getSample (1, 0), 3.0f);

    // Outside the picture: nothing to read.
    EXPECT_EQ (handover.getFrames (2), nullptr);
    EXPECT_EQ (handover.getFrames (-1), nullptr);
    EXPECT_EQ (handover.getSample (0, 8), 0.0f);
    EXPECT_EQ (handover.getSample (0, -1), 0.0f);
}

TEST (FrameHandover, MissingChannelsAreSilentAndExtraOnesIgnored)
{
    MyFrameHandover handover (2, 4);
    const float ones[] = { 1, 1, 1, 1 };
    const float* one[] = { ones };
    handover.pushBuffer (one, 1, 4);
    ASSERT_TRUE (handover.takeNewData());
    EXPECT_EQ (handover.getSample (0, 2), 1.0f);
    EXPECT_EQ (handover.getSample (1, 2), 0.0f);

    const float* three[] = { ones, ones, ones };
    handover.pushBuffer (three, 3, 4);
    ASSERT_TRUE (handover.takeNewData());
    EXPECT_EQ (handover.getSample (1, 2), 1.0f);

    handover.pushBuffer (nullptr, 2, 4);
    ASSERT_TRUE (handover.takeNewData());
    EXPECT_EQ (handover.getSample (0, 0), 0.0f);

    // Unusable sizes are limited instead of allocating nothing or everything.
    MyFrameHandover odd (-3, 0);
    EXPECT_EQ (odd.getNumChannels(), 0);
    EXPECT_EQ (odd.getNumFrames(), 1);
    EXPECT_EQ (MyFrameHandover (99, 2).getNumChannels(), MyFrameHandover::maxChannels);
}

TEST (FrameHandover, PushingAllocatesNothing)
{
   #if ! VENDRAKE3_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted with glibc only, and not under a sanitizer";
   #else
    MyScopeSource scope (2, 512);
    MyGoniometerSource goniometer;
    MyAudioVisualiserComponent visualiser (2, 128);
    visualiser.setSamplesPerPoint (16);

    juce::AudioBuffer<float> block (2, 480);
    block.clear();
    EXPECT_GT (testsupport::allocationsDuring ([] { std::vector<float> scratch (16); }), 0);

    const auto allocations = testsupport::allocationsDuring ([&]
    {
        for (int i = 0; i < 40; ++i)
        {
            scope.pushBuffer (block);
            goniometer.pushBuffer (block);
            visualiser.pushBuffer (block);
        }
    });

    EXPECT_EQ (allocations, 0);
   #endif
}

//==============================================================================
TEST (Scope, TraceLanesFromEveryFifteenthSample)
{
    MyScopeSource source (2, 31);
    std::vector<float> first (31, 0.5f), second (31, -1.0f);
    second[16] = 1.0f;
    const float* channels[] = { first.data(), second.data() };
    source.pushBuffer (channels, 2, 31);

    MyScope scope;
    scope.setSource (&source);
    scope.timerCallback();

    // Lanes of 0.5: centres 0.25 and 0.75, half a lane (0.25) per unit of signal.
    guitest::Vertex expected[] = { { 0, 0.125f }, { 1, 0.125f }, { 16, 0.125f },
                                   { 0, 1.0f },   { 1, 1.0f },   { 16, 0.5f } };
    const auto vertices = guitest::verticesOf (scope.tracePath);
    ASSERT_EQ (vertices.size(), std::size (expected));

    for (size_t i = 0; i < vertices.size(); ++i)
    {
        EXPECT_FLOAT_EQ (vertices[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ (vertices[i].y, expected[i].y) << i;
    }

    scope.setBounds (0, 0, 300, 100);
    EXPECT_EQ (juce::Point<float> (30.0f, 1.0f).transformedBy (scope.pathTransform), juce::Point<float> (300.0f, 100.0f));

    // The trace is drawn in its lanes: channel 0 at y 12.5, channel 1 at the bottom edge.
    scope.traceColour = juce::Colours::yellow;
    scope.lineThickness = 3.0;
    const auto picture = guitest::paint (scope);
    EXPECT_TRUE (guitest::isNear (picture.getPixelAt (5, 12), juce::Colours::yellow));
    EXPECT_TRUE (guitest::isNear (picture.getPixelAt (5, 50), scope.backgroundColour));
}

TEST (Scope, KeepsItsTraceWithoutUsableData)
{
    MyScope scope;
    scope.setBounds (0, 0, 200, 80);

    auto source = std::make_unique<MyScopeSource> (1, 64);
    scope.setSource (source.get());
    pushConstant (*source, 1, 64, 0.5f);
    scope.timerCallback();
    const auto trace = scope.tracePath;
    ASSERT_FALSE (trace.isEmpty());

    // No new picture: nothing changes and nothing repaints.
    {
        RepaintCounter repaints (scope);
        scope.timerCallback();
        EXPECT_EQ (repaints.count(), 0);
    }

    // A source without channels, a destroyed source, none at all: the last trace stays.
    MyScopeSource silent (0, 64);
    silent.pushBuffer (nullptr, 0, 64);
    scope.setSource (&silent);
    scope.timerCallback();
    EXPECT_EQ (scope.tracePath, trace);

    scope.setSource (source.get());
    source.reset();
    scope.timerCallback();
    scope.rebuildPath();
    EXPECT_EQ (scope.tracePath, trace);

    scope.setSource (nullptr);
    scope.resized();
    scope.timerCallback();
    EXPECT_EQ (scope.tracePath, trace);

    // One frame per picture: a single point per channel and a finite transform.
    MyScopeSource single (2, 1);
    pushConstant (single, 2, 1, 0.0f);
    scope.setSource (&single);
    scope.timerCallback();
    EXPECT_TRUE (std::isfinite (scope.pathTransform.mat00));
    EXPECT_EQ (guitest::verticesOf (scope.tracePath).size(), 2u);
    guitest::paint (scope);
}

TEST (Scope, RepaintsWhenTheSourceHasANewPicture)
{
    MyScopeSource source (1, 32);
    MyScope scope;
    scope.setBounds (0, 0, 100, 50);
    scope.setSource (&source);

    RepaintCounter repaints (scope);
    testsupport::runMessageLoop (100);
    EXPECT_EQ (repaints.count(), 0);

    pushConstant (source, 1, 32, 0.25f);
    testsupport::runMessageLoop (100);
    EXPECT_EQ (repaints.count(), 1);
    EXPECT_FALSE (source.hasNewData());
}

//==============================================================================
TEST (Goniometer, DotPositions)
{
    struct Case { const char* name; float left, right; juce::Point<int> dot; };

    // Half width 100, height 100: t(-1) = -0.7616 puts L = R = -0.5 at 0.238 of both.
    const Case cases[] = {
        { "silence",          0.0f,  0.0f,  { 100, 100 } },
        { "L = R = -0.5",    -0.5f, -0.5f,  { 23, 23 } },
        { "left only",       -0.5f,  0.0f,  { 23, 100 } },
        { "mirrored R > 0",   0.5f,  0.5f,  { 23, 23 } },
        { "mirrored, L < 0", -0.5f,  0.25f, { 176, 53 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MyGoniometer::dotPosition (c.left, c.right, 100, 100.0f), c.dot) << c.name;

    EXPECT_NEAR (juce::dsp::FastMathApproximations::tanh (-1.0f), -0.7616f, 1.0e-4f);
}

namespace
{
    const juce::Colour grid (0xff406080), dot (0xffffff00), glow (0xff00ff00);

    struct GoniometerFixture
    {
        GoniometerFixture()
        {
            goniometer.setColour (MyGoniometer::goniometerGridColourId, grid);
            goniometer.setColour (MyGoniometer::goniometerDotColourId, dot);
            goniometer.setColour (MyGoniometer::goniometerGlowColourId, glow);
            goniometer.setBounds (0, 0, 200, 100);
            goniometer.source = &source;
        }

        juce::Image paint()
        {
            source.takeNewData();
            return guitest::paint (goniometer);
        }

        MyGoniometerSource source;
        MyGoniometer goniometer;
    };
}

TEST (Goniometer, PlotsTheLoudestFrameOfEachGroup)
{
    GoniometerFixture f;
    pushStereo (f.source, -0.5f, -0.5f);
    const auto picture = f.paint();

    // One 2 × 2 dot at (23, 23), and no other dot pixel.
    for (const auto p : { juce::Point<int> (23, 23), { 24, 23 }, { 23, 24 }, { 24, 24 } })
    {
        EXPECT_EQ (f.goniometer.dotImage.getPixelAt (p.x, p.y), dot) << p.toString();
        EXPECT_TRUE (guitest::isNear (picture.getPixelAt (p.x, p.y), dot)) << p.toString();
    }

    EXPECT_EQ (guitest::countNear (f.goniometer.dotImage, dot, {}, 0, 0), 4);
    EXPECT_GT (guitest::countNear (picture, grid, {}, 8, 100), 100);   // the outline

    // Only the loudest frame of each 17 is plotted: a louder frame inside a group moves its dot.
    std::vector<float> l (3000, -0.5f), r (3000, -0.5f);
    l[20] = r[20] = -0.9f;
    const float* channels[] = { l.data(), r.data() };
    f.source.pushBuffer (channels, 2, 3000);
    f.paint();
    const auto louder = MyGoniometer::dotPosition (-0.9f, -0.9f, 100, 100.0f);
    EXPECT_EQ (f.goniometer.dotImage.getPixelAt (louder.x, louder.y), dot);
    EXPECT_EQ (guitest::countNear (f.goniometer.dotImage, dot, {}, 0, 0), 8);
}

TEST (Goniometer, GroupsOfSeventeenFramesFromFrameOne)
{
    // Silent frames (their dot lies below the image) with one or two loud ones. Frame 0 reads as
    // silence and closes nothing; the groups are frames 1 .. 16, 17 .. 33, …, 2975 .. 2991, each
    // plotting its loudest frame; frames 2992 .. 2999 are never plotted. -0.25 plots at
    // t(-0.5) = -0.4621 → (53, 53), -0.5 at t(-1) = -0.7616 → (23, 23).
    struct Frame { int index; float level; };
    struct Case { const char* name; std::vector<Frame> frames; bool quietDot, loudDot; };
    const Case cases[] = {
        { "frame 0 alone",                   { { 0, -0.5f } },                     false, false },
        { "frame 1 alone",                   { { 1, -0.5f } },                     false, true },
        { "15 and 16 share the first group", { { 15, -0.25f }, { 16, -0.5f } },    false, true },
        { "16 closes it, 17 opens the next", { { 16, -0.25f }, { 17, -0.5f } },    true,  true },
        { "17 and 33 share the second",      { { 17, -0.25f }, { 33, -0.5f } },    false, true },
        { "33 and 34 do not",                { { 33, -0.25f }, { 34, -0.5f } },    true,  true },
        { "2991 closes the last group",      { { 2991, -0.5f } },                  false, true },
        { "2992 is never plotted",           { { 2992, -0.5f } },                  false, false },
        { "2999 is never plotted",           { { 2999, -0.5f } },                  false, false },
    };

    for (const auto& c : cases)
    {
        GoniometerFixture f;
        std::vector<float> l ((size_t) MyGoniometerSource::framesPerPicture, 0.0f), r (l);

        for (const auto& frame : c.frames)
            l[(size_t) frame.index] = r[(size_t) frame.index] = frame.level;

        const float* channels[] = { l.data(), r.data() };
        f.source.pushBuffer (channels, 2, MyGoniometerSource::framesPerPicture);
        f.paint();

        const auto& dots = f.goniometer.dotImage;
        EXPECT_EQ (dots.getPixelAt (53, 53) == dot, c.quietDot) << c.name;
        EXPECT_EQ (dots.getPixelAt (23, 23) == dot, c.loudDot) << c.name;
        EXPECT_EQ (guitest::countNear (dots, dot, {}, 0, 0), 4 * ((c.quietDot ? 1 : 0) + (c.loudDot ? 1 : 0))) << c.name;
    }
}

TEST (Goniometer, SilenceAndMirroredFramesAndAfterglow)
{
    GoniometerFixture f;
    f.goniometer.fadeFactor = 0.5;

    // Silence: every dot at (halfWidth, height), just below the image.
    pushStereo (f.source, 0.0f, 0.0f);
    f.paint();
    EXPECT_TRUE (guitest::isBlank (f.goniometer.dotImage));

    // A frame with R > 0 lands mirrored through the centre, inside the image.
    pushStereo (f.source, 0.5f, 0.5f);
    f.paint();
    EXPECT_EQ (f.goniometer.dotImage.getPixelAt (23, 23), dot);
    EXPECT_EQ (f.goniometer.traceImage.getPixelAt (23, 23).getAlpha(), 255);   // stamped for the next paint

    // The next paint fades the afterglow by fadeFactor before stamping the new dots elsewhere.
    pushStereo (f.source, 0.0f, -0.5f);
    const auto third = f.paint();
    EXPECT_NEAR (f.goniometer.traceImage.getPixelAt (23, 23).getAlpha(), 128, 2);
    EXPECT_EQ (f.goniometer.dotImage.getPixelAt (23, 23).getAlpha(), 0);

    // What is shown is the faded afterglow: the earlier dot at half its stamped alpha, in the
    // glow colour.
    EXPECT_NEAR (third.getPixelAt (23, 23).getAlpha(), 128, 2);
    EXPECT_TRUE (guitest::isNear (third.getPixelAt (23, 23).withAlpha ((juce::uint8) 255), glow, 2));
}

TEST (Goniometer, WithoutAStereoSourceOnlyTheOutline)
{
    struct Case { const char* name; int channels; bool destroy; bool none; };
    const Case cases[] = {
        { "one channel",      1, false, false },
        { "three channels",   3, false, false },
        { "destroyed source", 2, true,  false },
        { "no source",        2, false, true },
    };

    for (const auto& c : cases)
    {
        MyGoniometer goniometer;
        goniometer.setColour (MyGoniometer::goniometerGridColourId, grid);
        goniometer.setColour (MyGoniometer::goniometerDotColourId, dot);
        goniometer.setBounds (0, 0, 200, 100);

        auto source = std::make_unique<MyGoniometerSource> (c.channels);
        pushConstant (*source, c.channels, 3000, -0.5f);
        source->takeNewData();
        goniometer.source = c.none ? nullptr : source.get();

        if (c.destroy)
            source.reset();

        const auto picture = guitest::paint (goniometer);
        EXPECT_EQ (guitest::countNear (picture, dot, {}, 8, 100), 0) << c.name;
        EXPECT_GT (guitest::countNear (picture, grid, {}, 8, 100), 100) << c.name;
    }

    // Without a colour set anywhere the ids draw in black, without asserting.
    MyGoniometer bare;
    bare.setBounds (0, 0, 50, 50);
    guitest::paint (bare);

    // A zero size has no images to draw into.
    MyGoniometerSource source;
    bare.source = &source;
    bare.setBounds (0, 0, 0, 0);
    EXPECT_FALSE (bare.traceImage.isValid());
    guitest::Canvas canvas (10, 10);
    bare.paint (canvas.g);
}

//==============================================================================
TEST (AudioVisualiser, FoldsSamplesIntoPointsAroundTheRing)
{
    MyAudioVisualiserComponent visualiser (1, 3);
    visualiser.setSamplesPerPoint (4);
    auto& history = *visualiser.channelHistories[0];

    const float samples[] = { 0.1f, -0.2f, 0.3f, 0.0f,     0.5f, 0.5f, 0.5f, 0.5f,
                              -0.4f, -0.1f, -0.3f, -0.2f,  0.9f, -0.9f, std::nanf (""), -std::numeric_limits<float>::infinity() };
    const float* channels[] = { samples };
    visualiser.pushBuffer (channels, 1, 16);

    // Four points into a ring of three: the first was overwritten by the fourth.
    const auto start = history.copyRing();
    EXPECT_EQ (start, 1);
    EXPECT_EQ (history.ranges[0], juce::Range<float> (-0.9f, 0.9f));
    EXPECT_EQ (history.ranges[1], juce::Range<float> (0.5f, 0.5f));
    EXPECT_EQ (history.ranges[2], juce::Range<float> (-0.4f, -0.1f));

    // The envelope from the oldest point: maxima forwards (negated), then minima backwards.
    juce::Path path;
    visualiser.buildChannelPath (path, history.ranges.begin(), history.ranges.size(), start);
    const auto vertices = guitest::verticesOf (path);
    const guitest::Vertex expected[] = { { 0, -0.5f }, { 1, 0.1f }, { 2, -0.9f }, { 2, 0.9f }, { 1, 0.4f }, { 0, -0.5f } };
    ASSERT_EQ (vertices.size(), std::size (expected));

    for (size_t i = 0; i < vertices.size(); ++i)
    {
        EXPECT_FLOAT_EQ (vertices[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ (vertices[i].y, expected[i].y) << i;
    }

    // Blocks of any size make the same points.
    MyAudioVisualiserComponent pieces (1, 3);
    pieces.setSamplesPerPoint (4);
    for (const auto& [from, count] : { std::pair<int, int> { 0, 1 }, { 1, 2 }, { 3, 6 }, { 9, 7 } })
    {
        const float* piece[] = { samples + from };
        pieces.pushBuffer (piece, 1, count);
    }

    EXPECT_EQ (pieces.channelHistories[0]->copyRing(), start);
    EXPECT_EQ (pieces.channelHistories[0]->ranges, history.ranges);

    // Channels beyond the histories are ignored.
    const float* two[] = { samples, samples };
    visualiser.pushBuffer (two, 2, 16);
    EXPECT_EQ (history.writeIndex.load(), 2);
}

TEST (AudioVisualiser, LanesShowEachChannelsEnvelope)
{
    // Channel 0 fills its lane (±1), channel 1 is silent.
    MyAudioVisualiserComponent visualiser (2, 16);
    visualiser.setSamplesPerPoint (2);
    visualiser.setBounds (0, 0, 64, 100);
    visualiser.backgroundColour = juce::Colours::black;
    visualiser.traceColour = juce::Colours::white;

    std::vector<float> loud (32), silent (32, 0.0f);
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = i % 2 == 0 ? 1.0f : -1.0f;

    const float* channels[] = { loud.data(), silent.data() };
    visualiser.pushBuffer (channels, 2, 32);

    const auto picture = guitest::paint (visualiser);
    EXPECT_TRUE (guitest::isNear (picture.getPixelAt (32, 10), juce::Colours::white));
    EXPECT_TRUE (guitest::isNear (picture.getPixelAt (32, 40), juce::Colours::white));
    EXPECT_TRUE (guitest::isNear (picture.getPixelAt (32, 65), juce::Colours::black));
    EXPECT_TRUE (guitest::isNear (picture.getPixelAt (32, 90), juce::Colours::black));

    // Zero channel records: only the background.
    MyAudioVisualiserComponent empty (0);
    empty.setBounds (0, 0, 40, 40);
    empty.backgroundColour = juce::Colours::darkblue;
    const auto background = guitest::paint (empty);
    EXPECT_EQ (guitest::countNear (background, juce::Colours::darkblue, {}, 0), 40 * 40);
}

TEST (AudioVisualiser, PositiveValuesRiseInTheirLane)
{
    // Lane 0 (y 0 .. 50) holds points of 0 .. +1: its top half. Lane 1 (y 50 .. 100) holds
    // points of -1 .. 0: its bottom half.
    MyAudioVisualiserComponent visualiser (2, 16);
    visualiser.setSamplesPerPoint (2);
    visualiser.setBounds (0, 0, 64, 100);

    std::vector<float> positive (32), negative (32);
    for (size_t i = 0; i < positive.size(); ++i)
    {
        positive[i] = i % 2 == 0 ? 1.0f : 0.0f;
        negative[i] = -positive[i];
    }

    const float* channels[] = { positive.data(), negative.data() };
    visualiser.pushBuffer (channels, 2, 32);
    const auto picture = guitest::paint (visualiser);

    struct Row { int y; bool lit; };
    for (const auto& row : { Row { 5, true }, Row { 20, true }, Row { 30, false }, Row { 45, false },
                             Row { 55, false }, Row { 70, false }, Row { 80, true }, Row { 95, true } })
        EXPECT_EQ (guitest::isNear (picture.getPixelAt (32, row.y), visualiser.traceColour), row.lit) << row.y;
}

TEST (AudioVisualiser, BarsInDecibels)
{
    // Three points of a ring: maxima 1.0 (0 dB), 0.001 (-60 dB) and silence.
    MyAudioVisualiserComponent visualiser (1, 3);
    visualiser.setBounds (0, 0, 30, 100);
    visualiser.barLevelScale = -0.01f;

    const juce::Range<float> ranges[] = { { 0.0f, 1.0f }, { 0.0f, 0.001f }, { 0.0f, 0.0f } };

    guitest::Canvas canvas (30, 100);
    canvas.g.setColour (juce::Colours::white);
    visualiser.drawChannelBars (canvas.g, { 0.0f, 0.0f, 30.0f, 100.0f }, ranges, 3, 0);

    const auto lit = [&canvas] (int x0) { return guitest::countNear (canvas.image, juce::Colours::white, { x0, 0, 10, 100 }, 8); };
    EXPECT_EQ (lit (0), 10 * 100);    // full height
    EXPECT_EQ (lit (10), 10 * 40);    // 40 %
    EXPECT_EQ (lit (20), 0);          // no bar
    EXPECT_EQ (canvas.at (15, 59).getAlpha(), 0);
    EXPECT_EQ (canvas.at (15, 60).getAlpha(), 255);

    // The start slot rotates the bars; tinted bars blend toward the tint by the tint's maxima.
    guitest::Canvas rotated (30, 100);
    rotated.g.setColour (juce::Colours::white);
    visualiser.drawChannelBars (rotated.g, { 0.0f, 0.0f, 30.0f, 100.0f }, ranges, 3, 2);
    EXPECT_EQ (rotated.at (5, 99).getAlpha(), 0);
    EXPECT_EQ (rotated.at (15, 1).getAlpha(), 255);

    // Neighbouring bars share their edges: no column is left out, also where i × pitch lands on a
    // half pixel (284 / 96 at bars 12, 36, 60 and 84).
    MyAudioVisualiserComponent wide (1, 96);
    wide.setBounds (0, 0, 284, 10);
    const std::vector<juce::Range<float>> full (96, { 0.0f, 1.0f });
    guitest::Canvas row (284, 10);
    row.g.setColour (juce::Colours::white);
    wide.drawChannelBars (row.g, { 0.0f, 0.0f, 284.0f, 10.0f }, full.data(), 96, 0);
    EXPECT_EQ (guitest::countNear (row.image, juce::Colours::white, { 0, 5, 284, 1 }, 0), 284);

    visualiser.traceColour = juce::Colours::white;
    visualiser.barTintColour = juce::Colours::red;
    const juce::Range<float> tint[] = { { 0.0f, 1.0f }, { 0.0f, 0.0f }, { 0.0f, 0.5f } };
    guitest::Canvas tinted (30, 100);
    visualiser.drawChannelBarsTinted (tinted.g, { 0.0f, 0.0f, 30.0f, 100.0f }, ranges, tint, 3, 0);
    EXPECT_TRUE (guitest::isNear (tinted.at (5, 50), juce::Colours::red));
    EXPECT_TRUE (guitest::isNear (tinted.at (15, 90), juce::Colours::white));
}

TEST (AudioVisualiser, BarViewTintsByTheLastChannel)
{
    // Channel 0 at 0 dB everywhere, tinted fully by channel 1; one lane (the height / 1).
    MyAudioVisualiserComponent visualiser (2, 4);
    visualiser.setSamplesPerPoint (1);
    visualiser.setBounds (0, 0, 40, 50);
    visualiser.traceColour = juce::Colours::white;
    visualiser.barTintColour = juce::Colours::red;
    pushConstant (visualiser, 2, 4, 1.0f);

    guitest::Canvas canvas (40, 50);
    visualiser.paintBars (canvas.g);
    EXPECT_EQ (guitest::countNear (canvas.image, juce::Colours::red, {}, 8), 40 * 50);

    // With one channel the bar view is the waveform view.
    MyAudioVisualiserComponent single (1, 4);
    single.setSamplesPerPoint (1);
    single.setBounds (0, 0, 40, 50);
    pushConstant (single, 1, 4, 0.5f);

    guitest::Canvas bars (40, 50), waveform (40, 50);
    single.paintBars (bars.g);
    single.paint (waveform.g);
    EXPECT_EQ (bars.image.getPixelAt (20, 10), waveform.image.getPixelAt (20, 10));
    EXPECT_EQ (bars.image.getPixelAt (20, 20), waveform.image.getPixelAt (20, 20));
}

TEST (AudioVisualiser, BarViewLanesOfMoreChannelsOverlapAtTheTop)
{
    // Every record but the last at 0 dB: bars of the lane height L = 120 / (channels - 1), all
    // standing on y = L; the rest of the component stays background.
    for (const int channels : { 3, 4 })
    {
        MyAudioVisualiserComponent visualiser (channels, 4);
        visualiser.setSamplesPerPoint (1);
        visualiser.setBounds (0, 0, 40, 120);
        visualiser.traceColour = juce::Colours::white;

        juce::AudioBuffer<float> levels (channels, 4);
        levels.clear();
        for (int c = 0; c < channels - 1; ++c)
            juce::FloatVectorOperations::fill (levels.getWritePointer (c), 1.0f, 4);
        visualiser.pushBuffer (levels);

        guitest::Canvas canvas (40, 120);
        visualiser.paintBars (canvas.g);

        const auto lane = 120 / (channels - 1);
        EXPECT_EQ (guitest::countNear (canvas.image, juce::Colours::white, { 0, 0, 40, lane }, 0), 40 * lane) << channels;
        EXPECT_EQ (guitest::countNear (canvas.image, visualiser.backgroundColour, { 0, lane, 40, 120 - lane }, 0), 40 * (120 - lane)) << channels;
    }
}

TEST (AudioVisualiser, BarSubclassWithFewerThanTwoChannelsPaintsTheWaveformView)
{
    // A view whose paint is the bar view, as an owner shows it: with 0 or 1 records the bar view
    // draws what the waveform view draws, and returns.
    struct BarView : public MyAudioVisualiserComponent
    {
        using MyAudioVisualiserComponent::MyAudioVisualiserComponent;
        void paint (juce::Graphics& g) override   { paintBars (g); }
    };

    for (const int channels : { 0, 1 })
    {
        BarView view (channels, 8);
        view.setSamplesPerPoint (2);
        view.setBounds (0, 0, 40, 50);
        view.backgroundColour = juce::Colours::darkblue;

        std::vector<float> samples (16);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = i % 2 == 0 ? 0.75f : -0.5f;

        const float* data[] = { samples.data() };
        view.pushBuffer (data, channels, 16);

        const auto bars = guitest::paint (view);
        guitest::Canvas waveform (40, 50);
        view.MyAudioVisualiserComponent::paint (waveform.g);

        int differences = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 40; ++x)
                differences += bars.getPixelAt (x, y) != waveform.at (x, y) ? 1 : 0;

        EXPECT_EQ (differences, 0) << channels;
        EXPECT_EQ (bars.getPixelAt (0, 0), juce::Colours::darkblue) << channels;
        EXPECT_EQ (guitest::countNear (bars, view.traceColour, {}, 8) > 0, channels == 1) << channels;
    }
}

//==============================================================================
TEST (DisplayThreads, AudioThreadFeedsWhileTheMessageThreadPaints)
{
    // The feeding thread writes pictures and points of one value each, counting up, and retunes
    // a filter as an audio thread's parameter change would; the message thread runs the timers
    // and paints. Every picture the displays take must be whole, never a mix of two.
    MyScopeSource scopeSource (2, 256);
    MyGoniometerSource goniometerSource;
    MyIIRFilter2<float> filter;
    filter.prepare ({ 48000.0, 256, 2 });

    MyScope scope;
    scope.setBounds (0, 0, 200, 100);
    scope.setSource (&scopeSource);

    MyGoniometer goniometer;
    goniometer.setBounds (0, 0, 200, 100);
    goniometer.source = &goniometerSource;

    MyAudioVisualiserComponent visualiser (2, 64);
    visualiser.setSamplesPerPoint (32);
    visualiser.setBounds (0, 0, 200, 100);

    DrawEQCurve2 curve;
    curve.filters = { &filter };
    curve.bandEnabled = { true };
    curve.setBounds (0, 0, 200, 100);

    std::atomic<bool> running { true };
    std::thread feeder ([&]
    {
        juce::AudioBuffer<float> block (2, 32);
        float value = 0.0f;
        int blocks = 0;

        while (running.load())
        {
            // Each picture of the scope (256 frames) and each visualiser point (32) gets one value.
            value = value >= 0.9f ? 0.0f : value + 0.01f;
            block.clear();
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (block.getWritePointer (c), -value, 32);

            for (int k = 0; k < 8; ++k)
                scopeSource.pushBuffer (block);

            goniometerSource.pushBuffer (block);
            visualiser.pushBuffer (block);

            filter.setFrequency (200.0f + 50.0f * (float) (blocks % 100), 0.0f, false);
            filter.applyPendingCoefficients();
            ++blocks;
        }
    });

    int wholePictures = 0, mixedPictures = 0;
    const auto end = juce::Time::getMillisecondCounter() + 600;

    while (juce::Time::getMillisecondCounter() < end)
    {
        testsupport::runMessageLoop (10);

        if (scopeSource.takeNewData())
        {
            const auto* frames = scopeSource.getFrames (1);
            const auto whole = std::all_of (frames, frames + 256, [first = frames[0]] (float s) { return s == first; });
            (whole ? wholePictures : mixedPictures)++;
            scope.rebuildPath();
        }

        for (auto* history : visualiser.channelHistories)
        {
            history->copyRing();
            for (const auto& r : history->ranges)
                EXPECT_EQ (r.getStart(), r.getEnd());
        }

        curve.updateCurve();
        curve.buildCurvePath();

        guitest::paint (scope);
        guitest::paint (goniometer);
        guitest::paint (visualiser);
        guitest::paint (curve);
    }

    running = false;
    feeder.join();

    EXPECT_GT (wholePictures, 5);
    EXPECT_EQ (mixedPictures, 0);

    for (auto p : curve.points)
        EXPECT_TRUE (std::isfinite (p));
}
