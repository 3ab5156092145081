/*
 * Checks the state the processor derives from its parameters, without running any audio. Each test
 * starts from a newly built processor, sets parameters through the value tree and reads the gains,
 * corners and filter coefficients that the listeners computed. New coefficients are only marked
 * dirty until applyPendingCoefficients or a block takes them, so the tests look at the pending
 * values. The last test calls prepareToPlay with changing channel counts and checks how followers
 * and meter lists are sized.
 */
#include "SignalChainSupport.h"

using chain::setParameter;

namespace
{
    struct FreshProcessor : ::testing::Test
    {
        // Declared before the processor, so it is constructed first and destroyed last; the
        // processor then finds no default preset file to read.
        PluginDataHome home;
        Vendrake3AudioProcessor processor;
    };

    using SignalChainState = FreshProcessor;
}

TEST_F (SignalChainState, ConstructionTunesEveryFilterForTheDefaults)
{
    auto& p = processor;

    EXPECT_TRUE (p.enabled);
    EXPECT_EQ (p.mix, 1.0f);
    // The skewed range does not return exactly 0 dB from its normalised form.
    EXPECT_EQ (p.inputGain, std::pow (10.0, 0.05 * (double) chain::parameterValue (p, ParamIDs::InputGain_ID)));
    EXPECT_NEAR (p.inputGain, 1.0, 1.0e-5);
    EXPECT_EQ (p.channelConfiguration, 0);
    EXPECT_EQ (p.mode, 0);
    EXPECT_FALSE (p.analog);
    EXPECT_EQ (p.frequencyHz, 80.0);
    EXPECT_EQ (p.boostDb, 4.5);

    struct Expected { const MyIIRFilter2<float>* filter; int type; double frequency, Q, gain; };

    // The band frequencies follow from 4.5 dB and 80 Hz. The boost gain is 10^0.225 - 1 = 0.6788,
    // and 3 * 80 / 0.6788 = 353.56 Hz. The cut gain is 10^-0.225 - 1 = -0.40434, and 7.2 * 80 /
    // 0.40434 is about 1424.5 Hz. The combo high-pass sits at half the frequency.
    const Expected expected[] = {
        { &p.resonantHighPass, 2,  80.0,    (double) (float) (std::pow (10.0, 0.225) * 0.707), 1.0 },
        { &p.comboHighPass,    14, 40.0,    0.5, 1.0 },
        { &p.boostLowPass,     13, 353.563, (double) 0.707f, 1.0 },
        { &p.cutLowPass,       13, 1424.551, (double) 0.707f, 1.0 },
        { &p.analogLowPass,    0,  80.0,    0.5, 0.5 },
    };

    for (const auto& e : expected)
    {
        const auto& c = e.filter->coefficients;
        EXPECT_EQ (c.type, e.type);
        EXPECT_EQ (c.sampleRate, 44100.0);
        EXPECT_NEAR (c.frequency, e.frequency, 1.0e-3) << e.type;
        EXPECT_EQ (c.Q, e.Q) << e.type;
        EXPECT_EQ (c.gain, e.gain) << e.type;
        EXPECT_EQ (e.filter->channelIndex, -1);
    }

    // The first tuning is in the float sets at once; the later retunings wait for a block.
    EXPECT_EQ (p.analogLowPass.filterType, 0);
    EXPECT_EQ (p.comboHighPass.filterType, 14);

    EXPECT_EQ (p.saturator.positiveThreshold, 0.05f);
    // The slope is the inverse of the range: 1 / 0.95 = 1.0526316.
    EXPECT_NEAR (p.saturator.negativeSlope, 1.0526316f, 1.0e-7f);
    EXPECT_EQ (p.saturator.positiveRange, 0.95f);
    EXPECT_EQ (p.saturator.outputGain, 0.25f);
    EXPECT_EQ (p.saturator.drive, 4.0f);

    // An attack coefficient of 1 takes over a new peak at once. The release has a time constant of
    // 50 ms, since 1000 / 50 = 20.
    EXPECT_EQ (p.peakEnvelope.attackCoeff, 1.0f);
    EXPECT_NEAR (p.peakEnvelope.releaseCoeff, 1.0 - std::exp (-20.0 / 44100.0), 1.0e-9);
    EXPECT_NEAR (p.rmsEnvelope.attackCoeff, 1.0 - std::exp (-1000.0 / (200.0 * 44100.0)), 1.0e-9);

    // The meter lists stay empty until prepareToPlay sizes them.
    EXPECT_EQ (p.peakMeterSource.getNumValues(), 0);
    EXPECT_EQ (p.rmsMeterSource.getNumValues(), 0);
    EXPECT_EQ (p.channelCountSource.getNumValues(), 2);
    EXPECT_TRUE (p.peakMeterSource.hasNewData());
}

TEST_F (SignalChainState, BoostAndFrequencyTuneTheBands)
{
    struct Case
    {
        float frequency, boost;
        float boostGain, boostCorner, boostLowPassHz;
        float cutGain, cutCorner, cutLowPassHz;   // cutLowPassHz 0: the guard keeps the previous tuning
        double tolerance;
    };

    // The low-passes sit at 3 times the boost corner and 4 times the cut corner. For 10 Hz and 24
    // dB the boost corner is 10 / 14.849 = 0.6734 Hz, which gives 2.020 Hz; the cut corner is 1.8
    // * 10 / 0.9369 = 19.212 Hz, which gives 76.849 Hz. In the last row 4 * 8903.45 is about 35.6
    // kHz, above half of 44.1 kHz.
    const Case cases[] = {
        { 80.0f,   4.5f, 0.67880f, 117.854f, 353.563f,  -0.40434f, 356.138f, 1424.551f, 1.0e-3 },
        { 10.0f,   24.0f, 14.849f, 0.6734f,  2.020f,    -0.93690f, 19.212f,  76.849f,   1.0e-3 },
        { 2000.0f, 4.5f, 0.67880f, 2946.36f, 8839.08f,  -0.40434f, 8903.45f, 0.0f,      2.0e-2 },
    };

    auto& p = processor;

    for (const auto& c : cases)
    {
        setParameter (p, ParamIDs::Boost_ID, c.boost);
        setParameter (p, ParamIDs::Frequency_ID, c.frequency);

        const auto previousCut = p.cutLowPass.coefficients.frequency;
        p.cutLowPass.applyPendingCoefficients();
        setParameter (p, ParamIDs::Frequency_ID, c.frequency);   // unchanged value: nothing happens

        EXPECT_NEAR (p.boostGain, c.boostGain, 1.0e-4) << c.frequency;
        EXPECT_NEAR (p.boostCorner, c.boostCorner, c.tolerance) << c.frequency;
        EXPECT_NEAR (p.boostLowPass.coefficients.frequency, c.boostLowPassHz, c.tolerance) << c.frequency;
        EXPECT_NEAR (p.cutGain, c.cutGain, 1.0e-5) << c.frequency;
        EXPECT_NEAR (p.cutCorner, c.cutCorner, c.tolerance) << c.frequency;
        EXPECT_NEAR (p.comboHighPass.coefficients.frequency, c.frequency * 0.5, 1.0e-3);
        EXPECT_NEAR (p.resonantHighPass.coefficients.frequency, c.frequency, 1.0e-3);

        if (c.cutLowPassHz > 0.0f)
            EXPECT_NEAR (p.cutLowPass.coefficients.frequency, c.cutLowPassHz, c.tolerance) << c.frequency;
        else
            EXPECT_EQ (p.cutLowPass.coefficients.frequency, previousCut);
    }

    // A rejected frequency still marks the band filter dirty.
    p.cutLowPass.applyPendingCoefficients();
    // The frequency is still 2000 Hz, so 4.6 dB asks for 7.2 * 2000 / 0.4112, about 35 kHz, which
    // is rejected again.
    setParameter (p, ParamIDs::Boost_ID, 4.6f);
    EXPECT_TRUE (p.cutLowPass.dirty);
}

TEST_F (SignalChainState, ZeroBoostSilencesBothBands)
{
    auto& p = processor;
    const auto boostBefore = p.boostLowPass.coefficients.frequency;
    const auto cutBefore = p.cutLowPass.coefficients.frequency;

    setParameter (p, ParamIDs::Boost_ID, 0.0f);

    // Both gains are 10^0 - 1 = 0 here, and dividing by them gives no finite corner, so the
    // corners read 20000 Hz. The tuning the bands keep does not matter, because they are added
    // with a gain of 0.
    EXPECT_EQ (p.boostGain, 0.0f);
    EXPECT_EQ (p.cutGain, 0.0f);
    EXPECT_EQ (p.boostCorner, 20000.0f);
    EXPECT_EQ (p.cutCorner, 20000.0f);
    // 60 kHz and 80 kHz are above half the rate: the bands keep their tuning.
    EXPECT_EQ (p.boostLowPass.coefficients.frequency, boostBefore);
    EXPECT_EQ (p.cutLowPass.coefficients.frequency, cutBefore);
    EXPECT_TRUE (p.boostLowPass.dirty);
}

TEST_F (SignalChainState, BoostSetsTheClassicResonance)
{
    auto& p = processor;

    for (const auto& [boost, q] : { std::pair<float, double> { 0.0f, 0.707 }, { 5.0f, 1.257 }, { 24.0f, 11.205 } })
    {
        setParameter (p, ParamIDs::Boost_ID, boost);
        EXPECT_NEAR (p.resonantHighPass.coefficients.Q, q, 1.0e-3) << boost;
        EXPECT_EQ (p.resonantHighPass.coefficients.Q, p.resonantHighPass.oversampledCoefficients.Q);
        // The Q has passed through float: casting it to float and back loses nothing.
        EXPECT_EQ (p.resonantHighPass.coefficients.Q, (double) (float) p.resonantHighPass.coefficients.Q);
        EXPECT_TRUE (p.resonantHighPass.dirty);
    }
}

TEST_F (SignalChainState, PlainSettings)
{
    auto& p = processor;

    setParameter (p, ParamIDs::InputGain_ID, -60.0f);
    EXPECT_NEAR (p.inputGain, 0.001, 1.0e-12);
    setParameter (p, ParamIDs::InputGain_ID, 12.0f);
    EXPECT_NEAR (p.inputGain, std::pow (10.0, 0.6), 1.0e-6);

    setParameter (p, ParamIDs::Master_Mix_ID, 35.0f);
    EXPECT_EQ (p.mix, 0.35f);

    setParameter (p, ParamIDs::Plugin_Enable_ID, 0.0f);
    EXPECT_FALSE (p.enabled);

    setParameter (p, ParamIDs::Mode_ID, 2.0f);
    EXPECT_EQ (p.mode, 2);

    setParameter (p, ParamIDs::Analog_ID, 1.0f);
    EXPECT_TRUE (p.analog);

    // The channel index is the configuration minus 1, and -1 stands for no single channel. The
    // list starts at 2 because the default is 0 and setting an unchanged value does nothing, so
    // each step is a real change.
    for (const auto& [configuration, index] : { std::pair<int, int> { 2, 1 }, { 1, 0 }, { 0, -1 } })
    {
        setParameter (p, ParamIDs::ChannelConfiguration_ID, (float) configuration);
        EXPECT_EQ (p.channelConfiguration, configuration);

        for (const auto* f : { &p.resonantHighPass, &p.boostLowPass, &p.cutLowPass, &p.comboHighPass, &p.analogLowPass })
            EXPECT_EQ (f->channelIndex, index) << configuration;

        EXPECT_EQ (p.saturator.channelIndex, index) << configuration;
    }
}

TEST_F (SignalChainState, PrepareSizesFollowersAndMeters)
{
    auto& p = processor;

    const auto prepare = [&p] (int ins, int outs)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));
        ASSERT_TRUE (p.setBusesLayout (layout));
        p.prepareToPlay (48000.0, 256);
    };

    setParameter (p, ParamIDs::InputGain_ID, -6.0f);
    prepare (1, 2);
    // Prepare takes the current gain as the previous one, so the first block afterwards starts
    // without a ramp.
    EXPECT_EQ (p.previousInputGain, p.inputGain);
    // One input and two outputs: the followers are sized by the outputs.
    EXPECT_EQ (p.peakEnvelope.numChannels, 2);
    EXPECT_EQ (p.rmsEnvelope.levels.size(), 2u);
    EXPECT_EQ (p.peakMeterSource.getNumValues(), 2);
    EXPECT_EQ (p.rmsMeterSource.getNumValues(), 2);
    EXPECT_EQ (p.channelCountSource.getValue (0), 1.0f);
    EXPECT_EQ (p.channelCountSource.getValue (1), 2.0f);
    EXPECT_TRUE (p.channelCountSource.takeNewData());
    EXPECT_EQ (p.peakEnvelope.sampleRate, 48000.0);
    EXPECT_EQ (p.resonantHighPass.coefficients.sampleRate, 48000.0);
    EXPECT_EQ (p.resonantHighPass.x1.size(), 2u);

    // Sixteen outputs, the most the meters hold: followers and meters take all of them.
    prepare (2, 16);
    EXPECT_EQ (p.peakEnvelope.numChannels, 16);
    EXPECT_EQ (p.rmsEnvelope.releaseNow.size(), 16u);
    EXPECT_EQ (p.peakMeterSource.getNumValues(), 16);
    EXPECT_EQ (p.rmsMeterSource.getNumValues(), 16);
    EXPECT_EQ (p.channelCountSource.getValue (1), 16.0f);
    EXPECT_TRUE (p.channelCountSource.hasNewData());

    // More than that: the followers keep sixteen, the meter lists stay as they were.
    prepare (2, 2);
    // The lists went back to two values just before, so finding 2 after this call shows that it
    // left them alone.
    prepare (2, 17);
    EXPECT_EQ (p.peakEnvelope.numChannels, 16);
    EXPECT_EQ (p.peakMeterSource.getNumValues(), 2);

    // Without outputs the followers still keep one channel, and the meter lists again stay as they
    // were.
    prepare (2, 0);
    EXPECT_EQ (p.peakEnvelope.numChannels, 1);
    EXPECT_EQ (p.peakEnvelope.levels.size(), 1u);
    EXPECT_EQ (p.peakMeterSource.getNumValues(), 2);
}
