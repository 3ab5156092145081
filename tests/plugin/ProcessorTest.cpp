/*
 * Builds the processor twice, first through the plug-in entry function and then directly, and
 * checks what a host learns from it. The first test reads the fixed answers on name, tail, MIDI,
 * programs and buses; the second offers an unusual layout and hands over track properties. In
 * both, a PluginDataHome is created before the processor.
 */
#include "PluginTestSupport.h"

#include "PluginProcessor.h"

TEST (Processor, IdentityProgramsAndBuses)
{
    PluginDataHome home;
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    // Has to stop the test on failure, because the lines below dereference the pointer.
    ASSERT_NE (dynamic_cast<Vendrake3AudioProcessor*> (processor.get()), nullptr);

    EXPECT_EQ (processor->getName(), "Vendrake 3");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());

    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    // Program 5 lies outside the single program reported above, so the index has to stay at 0
    // instead of following the request.
    processor->setCurrentProgram (5);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");

    ASSERT_EQ (processor->getBusCount (true), 1);
    ASSERT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST (Processor, AcceptsAnyBusLayoutAndStoresTrackProperties)
{
    PluginDataHome home;
    Vendrake3AudioProcessor processor;

    EXPECT_EQ (processor.trackColour, juce::Colours::black);

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::create5point1());
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));

    juce::AudioProcessor::TrackProperties properties;
    properties.name = "Bass DI";
    properties.colour = juce::Colours::orange;
    processor.updateTrackProperties (properties);
    EXPECT_EQ (processor.trackName, "Bass DI");
    EXPECT_EQ (processor.trackColour, juce::Colours::orange);
}
