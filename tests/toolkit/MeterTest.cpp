/*
 * Renders level meters into images and compares pixels with positions worked out by hand; the
 * mapping from amplitude to height is also checked directly. The usual path is to give a source
 * one value per channel, attach it to a meter, set the bounds, paint, and look at rows and
 * columns. The repaint tests run the message loop instead and count repaints, which hang on the
 * new-data flag shared by source and meter. Some sources are destroyed or resized while attached,
 * so a meter has to cope with losing its data at a moment it does not choose.
 */
#include "GuiTestHelpers.h"
#include "RepaintCounter.h"

namespace
{
    const juce::Colour background (0xff102030);
    const juce::Colour bar (0xff30c040);

    float dbToAmplitude (float dB)   { return std::pow (10.0f, dB / 20.0f); }

    void setValues (MyMeterSource& source, std::initializer_list<float> values)
    {
        source.setNumValues ((int) values.size());
        int i = 0;

        for (auto v : values)
            source.setValue (i++, v);
    }

    void colourMeter (MyLevelMeter& meter)
    {
        meter.setColour (MyLookAndFeel::meterBackgroundColourId, background);
        meter.setColour (MyLookAndFeel::meterBarColourId, bar);
    }

    /** Top row of the bar in column x, or the height when the column shows no bar. */
    int barTop (const juce::Image& image, int x)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y) == bar)
                return y;

        return image.getHeight();
    }
}

TEST (MeterMapping, LevelsMapToHeightFractions)
{
    struct Case { const char* name; float amplitude; float expected; };

    // The expected value is the share of the height above a -72 dB bottom: 1 - 18 / 72 = 0.75 for
    // -18 dB. Levels outside the range end at 0 or 1. A NaN result would fail the comparison
    // below, as NaN is within no tolerance, so the mapping has to turn it into 0.
    const Case cases[] = {
        { "0 dB",                 1.0f,                      1.0f },
        { "+6 dB is clipped",     2.0f,                      1.0f },
        { "-36 dB half height",   dbToAmplitude (-36.0f),    0.5f },
        { "-18 dB",               dbToAmplitude (-18.0f),    0.75f },
        { "-72 dB bottom",        dbToAmplitude (-72.0f),    0.0f },
        { "-90 dB below bottom",  dbToAmplitude (-90.0f),    0.0f },
        { "silence",              0.0f,                      0.0f },
        { "negative",             -0.5f,                     0.0f },
        { "NaN",                  std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { "infinity",             std::numeric_limits<float>::infinity(),  1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (MyLevelMeter::levelToProportion (c.amplitude, 1.0f / -72.0f), c.expected, 1.0e-5f) << c.name;
}

TEST (MeterMapping, MinimumDbDefaultsAndRejectsUnusableValues)
{
    MyLevelMeter meter;
    EXPECT_FLOAT_EQ (meter.minimumDb, -72.0f);
    EXPECT_FLOAT_EQ (meter.minimumDbReciprocal, 1.0f / -72.0f);

    meter.setMinimumDb (-48.0f);
    EXPECT_FLOAT_EQ (meter.minimumDb, -48.0f);
    EXPECT_FLOAT_EQ (meter.minimumDbReciprocal, 1.0f / -48.0f);

    // The minimum is -48 here and not the default -72, so the checks can tell a rejected value
    // from a reset to the default. Zero of either sign has no finite reciprocal.
    for (auto bad : { 0.0f, -0.0f, 12.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity() })
    {
        meter.setMinimumDb (bad);
        EXPECT_FLOAT_EQ (meter.minimumDb, -48.0f) << bad;
        EXPECT_FLOAT_EQ (meter.minimumDbReciprocal, 1.0f / -48.0f) << bad;
    }
}

TEST (LevelMeter, DrawsOneBarPerChannelWithGapsOnTheRight)
{
    MyMeterSource source;
    setValues (source, { 1.0f, dbToAmplitude (-36.0f), 0.0f });

    MyLevelMeter meter;
    colourMeter (meter);
    meter.setSource (&source);
    meter.setBounds (0, 0, 32, 101);   // slot 10; 2 columns on the right stay background

    const auto image = guitest::paint (meter);

    // Channel 0 full height, channel 1 half (50.5 truncated to 50 rows), channel 2 silent.
    const int expectedTops[] = { 0, 51, 101 };

    // With 32 / 3 = 10 columns per slot, a bar fills the first 8 and leaves 2 as a gap. Columns 30
    // and 31 give channel 3, so the channel < 3 test keeps the index inside expectedTops.
    for (int x = 0; x < 32; ++x)
    {
        const auto channel = x / 10;
        const auto inBar = channel < 3 && x % 10 < 8;
        const auto expected = inBar ? expectedTops[channel] : 101;

        EXPECT_EQ (barTop (image, x), expected) << "column " << x;

        // A full-height bar covers row 0, so the background can be looked for there only in the
        // other columns.
        if (expected > 0)
        {
            EXPECT_EQ (image.getPixelAt (x, 0), background) << "column " << x;
        }
    }
}

TEST (LevelMeter, TwoChannelsInThirtyPixels)
{
    MyMeterSource source;
    setValues (source, { 1.0f, 1.0f });

    MyLevelMeter meter;
    colourMeter (meter);
    meter.setSource (&source);
    meter.setBounds (0, 0, 30, 20);

    const auto image = guitest::paint (meter);

    // 30 / 2 gives slots of 15 columns, 13 for the bar and 2 for the gap, so the bars cover
    // columns 0 to 12 and 15 to 27. Row 10 lies inside both full-height bars.
    for (int x = 0; x < 30; ++x)
    {
        const auto inBar = (x >= 0 && x < 13) || (x >= 15 && x < 28);
        EXPECT_EQ (image.getPixelAt (x, 10), inBar ? bar : background) << "column " << x;
    }
}

TEST (LevelMeter, WithoutLiveSourceOnlyTheBackgroundIsDrawn)
{
    MyLevelMeter meter;
    colourMeter (meter);
    meter.setBounds (0, 0, 20, 20);

    {
        MyMeterSource source;
        setValues (source, { 1.0f });
        // The source dies at the end of this block while still attached. The bar drawn first
        // proves that the plain background later on comes from losing the source.
        meter.setSource (&source);
        EXPECT_EQ (guitest::paint (meter).getPixelAt (5, 5), bar);
    }

    EXPECT_EQ (meter.source.get(), nullptr);

    const auto image = guitest::paint (meter);

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), background) << x << ", " << y;

    MyMeterSource empty;
    meter.setSource (&empty);
    EXPECT_EQ (guitest::paint (meter).getPixelAt (5, 5), background);
}

TEST (LevelLineMeter, MarkersSitAtTheLevels)
{
    MyMeterSource source;
    setValues (source, { dbToAmplitude (-36.0f), 0.0f });

    MyLevelLineMeter meter;
    meter.setSource (&source);
    meter.setBounds (0, 0, 40, 101);

    auto image = guitest::paint (meter);
    const auto red = juce::Colour (juce::Colours::red);

    // Channel 0: the 5-pixel marker hangs down from y = 101 - 50.5 = 50 (truncated), 18 wide.
    // Channel 1 (silence) lies below the bottom edge, out of sight.
    for (int y = 0; y < 101; ++y)
    {
        // Two channels in 40 pixels get 20 columns each, so column 5 samples the first and column
        // 25 the second.
        EXPECT_EQ (image.getPixelAt (5, y) == red, y >= 50 && y < 55) << "row " << y;
        EXPECT_EQ (image.getPixelAt (25, y).getAlpha(), 0) << "row " << y;
    }

    EXPECT_EQ (image.getPixelAt (17, 52), red);
    EXPECT_EQ (image.getPixelAt (18, 52).getAlpha(), 0);

    // Horizontal: channels stacked, the marker's left edge 5 pixels before the level.
    meter.vertical = false;
    meter.setBounds (0, 0, 101, 40);
    image = guitest::paint (meter);

    for (int x = 0; x < 101; ++x)
    {
        // The level is at 101 * 0.5 = 50 (truncated) from the left, and the marker takes the 5
        // columns before it, 45 to 49. Each channel is 20 rows high and row 19 is still red, so no
        // gap separates the stacked channels. Row 20 belongs to the silent channel, whose marker
        // would end before column 0.
        EXPECT_EQ (image.getPixelAt (x, 5) == red, x >= 45 && x < 50) << "column " << x;
        EXPECT_EQ (image.getPixelAt (x, 19) == red, x >= 45 && x < 50) << "column " << x;
        EXPECT_EQ (image.getPixelAt (x, 20).getAlpha(), 0) << "column " << x;
    }
}

TEST (Meter, RepaintsOnlyWhenTheSourceHasNewData)
{
    MyMeterSource source;
    setValues (source, { 0.5f });

    MyLevelMeter meter;
    meter.setBounds (0, 0, 10, 10);
    meter.setSource (&source);
    RepaintCounter repaints (meter);

    source.setNewData (false);
    testsupport::runMessageLoop (150);
    EXPECT_EQ (repaints.count(), 0);

    // One flag gives one repaint, however long the wait goes on, because the meter clears the flag
    // when it takes the new data.
    source.setNewData (true);
    testsupport::runMessageLoop (150);
    EXPECT_EQ (repaints.count(), 1);
    EXPECT_FALSE (source.hasNewData());

    source.setNewData (true);
    meter.setSource (nullptr);
    // Detaching may cause a repaint by itself, so the count restarts here. The flag still being
    // set at the end shows that the meter no longer touches the old source.
    repaints.reset();
    testsupport::runMessageLoop (150);
    EXPECT_EQ (repaints.count(), 0);
    EXPECT_TRUE (source.hasNewData());
}

TEST (Meter, DestroyedSourceStopsRepaints)
{
    MyLevelMeter meter;
    meter.setBounds (0, 0, 10, 10);

    {
        auto source = std::make_unique<MyMeterSource>();
        meter.setSource (source.get());
    }

    // The source was destroyed while attached; running the message loop now would expose a meter
    // that still reads it.
    RepaintCounter repaints (meter);
    repaints.reset();
    testsupport::runMessageLoop (150);
    EXPECT_EQ (repaints.count(), 0);
}

TEST (Meter, BaseMeterShowsTheFirstValueAsVoices)
{
    MyMeterSource source;
    // 3.7 must show as 3: the value is truncated, where rounding would give 4.
    setValues (source, { 3.7f });

    MyMeter meter;
    meter.setBounds (0, 0, 120, 20);

    EXPECT_TRUE (guitest::isBlank (guitest::paint (meter)));   // no source: nothing at all

    meter.setSource (&source);
    const auto withSource = guitest::paint (meter);
    EXPECT_FALSE (guitest::isBlank (withSource));

    // The text is drawn left-justified: "Voices: 3" in the same font at the same place.
    guitest::Canvas expected (120, 20);
    expected.g.setColour (juce::Colours::white);
    expected.g.setFont (15.0f);
    expected.g.drawFittedText ("Voices: 3", expected.image.getBounds(), juce::Justification::left, 1, 0.0f);

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ (withSource.getPixelAt (x, y), expected.at (x, y)) << x << ", " << y;
}

TEST (MeterNumberLines, FiguresAndPositions)
{
    MyMeterNumberLines scale;
    scale.setBounds (0, 0, 30, 144);
    EXPECT_FLOAT_EQ (scale.minimumDb, -72.0f);

    const auto figures = scale.getFigures();
    ASSERT_EQ (figures.size(), 11u);

    for (size_t i = 0; i < figures.size(); ++i)
    {
        // Figures come every 6 dB from -6 to -66, which makes 11. A figure for the minimum itself,
        // -72, is left out.
        const auto d = 6 * (int) (i + 1);
        EXPECT_EQ (figures[i].text, "-" + juce::String (d));
        // k = 144 / -72 = -2, so -d dB sits at 2d pixels from the top; the box is 10 high.
        EXPECT_EQ (figures[i].area, juce::Rectangle<float> (0.0f, (float) (2 * d - 5), 30.0f, 10.0f));
    }

    EXPECT_EQ (figures.back().text, "-66");

    struct Case { float minimumDb; std::vector<juce::String> texts; };
    // A figure appears only when it lies strictly above the minimum: -12 gives just -6, while -13
    // also gives -12. An infinite minimum must yield an empty list instead of counting without
    // end.
    const Case cases[] = {
        { -6.0f,  {} },
        { -3.0f,  {} },
        { 0.0f,   {} },
        { -12.0f, { "-6" } },
        { -13.0f, { "-6", "-12" } },
        { -std::numeric_limits<float>::infinity(), {} },
    };

    for (const auto& c : cases)
    {
        scale.minimumDb = c.minimumDb;
        std::vector<juce::String> texts;

        for (const auto& f : scale.getFigures())
            texts.push_back (f.text);

        EXPECT_EQ (texts, c.texts) << c.minimumDb;
    }
}

TEST (MeterNumberLines, PaintsGreyFiguresInsideTheirBoxes)
{
    MyMeterNumberLines scale;
    scale.setBounds (0, 0, 30, 144);

    const auto figures = scale.getFigures();
    const auto image = guitest::paint (scale);
    std::vector<int> litPerFigure (figures.size(), 0);
    int opaque = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (c.getAlpha() == 0)
                continue;

            // The exact grey is expected of fully opaque pixels only; blended edge pixels may be
            // rounded, so just their position is tested.
            if (c.getAlpha() == 255)
            {
                EXPECT_EQ (c, juce::Colour (85, 85, 85)) << x << ", " << y;
                ++opaque;
            }

            // Anti-aliasing may light the pixel row next to a box (the Windows system font's glyphs
            // reach half a pixel further than Linux's).
            const auto inside = std::find_if (figures.begin(), figures.end(), [&] (const auto& f)
            {
                // The pixel's centre is tested. Boxes are 10 high and 12 apart, so growing each by
                // 1 above and below makes neighbours touch without overlapping, and a pixel still
                // belongs to one figure at most.
                return f.area.expanded (0.0f, 1.0f).contains ((float) x + 0.5f, (float) y + 0.5f);
            });

            ASSERT_NE (inside, figures.end()) << "pixel outside every figure box: " << x << ", " << y;
            ++litPerFigure[(size_t) (inside - figures.begin())];
        }
    }

    EXPECT_GT (opaque, 0);

    for (size_t i = 0; i < figures.size(); ++i)
        EXPECT_GT (litPerFigure[i], 0) << figures[i].text;

    scale.minimumDb = -6.0f;
    EXPECT_TRUE (guitest::isBlank (guitest::paint (scale)));
}

// A source whose channel count changes while the meters paint (the audio thread re-prepares
// with another layout): a paint sees one count for its slots, so no count of 0 can divide.
TEST (LevelMeter, SourceThatShrinksToNothingWhilePainting)
{
    MyMeterSource source;
    source.setNumValues (2);

    MyLevelMeter bars;
    MyLevelLineMeter lines;
    colourMeter (bars);
    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        while (! stop.load())
        {
            source.setNumValues (0);
            source.setNumValues (2);
        }
    });

    for (auto* meter : { static_cast<MyLevelMeter*> (&bars), static_cast<MyLevelMeter*> (&lines) })
    {
        meter->setSource (&source);
        meter->setBounds (0, 0, 8, 8);
        guitest::Canvas canvas (8, 8);

        // There is nothing to compare here: the loop passes by finishing, and the many rounds
        // raise the chance that a change of count lands in the middle of a paint.
        for (int i = 0; i < 100000; ++i)
            meter->paint (canvas.g);
    }

    // The thread ends only once it reads this flag, so it must be set before the join. Leaving the
    // test without the join would end the program, because a std::thread may not be destroyed
    // while joinable.
    stop = true;
    audio.join();
}
