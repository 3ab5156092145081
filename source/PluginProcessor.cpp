// The processor's lifecycle: construction, the host's queries, programs, buses and preparation,
// and the parameter listener that turns each change into the chain's settings.

#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "SignalChainLanes.h"

namespace
{
    // Gives a filter its fixed type, Q and gain, with 44100 Hz and 100 Hz as starting values. The
    // edit goes through changeCoefficients and touches the first coefficient set it hands over;
    // the second is ignored. The fields come first because calculateCoeff works from them.
    void setUpFilter (MyIIRFilter2<float>& filter, int type, double q, double gain)
    {
        filter.changeCoefficients ([=] (MyIIRCoefficients& running, MyIIRCoefficients&)
                                   {
                                       running.sampleRate = 44100.0;
                                       running.setFrequencyGuarded (100.0f);
                                       running.type = type;
                                       running.Q = q;
                                       running.gain = gain;
                                       running.calculateCoeff();
                                   },
                                   true);
    }

    /** The follower's rate and channel count for numOutputs, and the meter values it feeds. */
    void prepareFollower (Envelope& envelope, MyMeterSource& source, double sampleRate, int numOutputs)
    {
        // The follower needs at least one channel and at most maxValues, so numOutputs is clamped
        // here: with 0 outputs it still holds one channel.
        envelope.setSampleRate (sampleRate);
        envelope.numChannels = juce::jlimit (1, MyMeterSource::maxValues, numOutputs);
        // The two calls differ on a repeated prepare: resize keeps the release values of channels
        // that already exist and zeroes only added ones, while assign restarts every level at 0.
        envelope.releaseNow.resize ((size_t) envelope.numChannels, 0.0f);
        envelope.levels.assign ((size_t) envelope.numChannels, 0.0f);

        // Outside this range the source keeps its previous count, while the follower above runs
        // with the clamped one.
        if (numOutputs >= 1 && numOutputs <= MyMeterSource::maxValues)
            source.setNumValues (numOutputs);
    }
}

//==============================================================================
Vendrake3AudioProcessor::Vendrake3AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false)),
      valueTreeState (*this, &undoManager, juce::Identifier (MyPresetTags::parameters), createParameters())
{
    // The settings, filters, saturator, band gains, followers and meter sources are built by
    // their member initialisers; here they are tuned.
    setUpFilter (resonantHighPass, MyFilterType::highPass, (double) 0.707f, 1.0);
    setUpFilter (comboHighPass, MyFilterType::onePoleHighPass, 0.5, 1.0);
    // 0.707f widened to double keeps the float's rounding, so writing 0.707 instead would change Q
    // slightly.
    setUpFilter (boostLowPass, MyFilterType::onePoleLowPass, (double) 0.707f, 1.0);
    setUpFilter (cutLowPass, MyFilterType::onePoleLowPass, (double) 0.707f, 1.0);
    setUpFilter (analogLowPass, MyFilterType::lowPass, 0.5, 0.5);

    // A knee at 0.05 on both halves: linear with gain 1 below 0.0125 at the input, towards ±0.25.
    saturator.positiveThreshold = saturator.negativeThreshold = 0.05f;
    // Slope and range are reciprocals, about 1.0526 and 0.95, so their product is 1. Both must
    // change together with the threshold.
    saturator.positiveSlope = saturator.negativeSlope = 1.0f / (1.0f - 0.05f);
    saturator.positiveRange = saturator.negativeRange = 1.0f - 0.05f;
    saturator.inputGain = 1.0f;
    saturator.postGain = 1.0f;
    // Undoes the drive of 4 for quiet samples: 0.01 is driven to 0.04, stays under the knee and
    // returns as 0.01. At the top, threshold plus range is 1.0, which leaves as 0.25.
    saturator.outputGain = 0.25f;
    saturator.drive = 4.0f;

    // Value 0 is the input count and value 1 the output count; prepareToPlay fills them.
    channelCountSource.setNumValues (2);

    // A listener hears only later changes, so each current value is also pushed through
    // parameterChanged by hand. Without that, the settings would keep their initialisers, such as
    // mix 0 and enabled false. The loop has to follow the filter set-up, which would otherwise
    // overwrite the tuning from the stored frequency. Each id needs a parameter in the tree,
    // because getParameter returns null for an unknown one.
    for (const auto* id : { ParamIDs::Master_Mix_ID, ParamIDs::Plugin_Enable_ID, ParamIDs::ChannelConfiguration_ID,
                            ParamIDs::InputGain_ID, ParamIDs::Boost_ID, ParamIDs::Frequency_ID,
                            ParamIDs::Mode_ID, ParamIDs::Analog_ID })
    {
        valueTreeState.addParameterListener (id, this);

        auto* parameter = valueTreeState.getParameter (id);
        // getValue is normalised to 0..1, whereas parameterChanged expects real units (percent,
        // dB, Hz or a choice index), hence the conversion.
        parameterChanged (id, parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
    }

    peakEnvelope.setCoeff (0.0f, 50.0f);
    rmsEnvelope.setCoeff (200.0f, 200.0f);

    // Opaque black stands until the host reports a track colour through updateTrackProperties.
    trackColour = juce::Colours::black;
}

Vendrake3AudioProcessor::~Vendrake3AudioProcessor()
{
    // Both updaters call back into this processor, so a message still queued must not arrive once
    // its members are being destroyed.
    editorResizer.cancelPendingUpdate();
    sessionWriter.cancelPendingUpdate();
}

const juce::String Vendrake3AudioProcessor::getName() const      { return "Vendrake 3"; }
double Vendrake3AudioProcessor::getTailLengthSeconds() const     { return 0.0; }
bool Vendrake3AudioProcessor::acceptsMidi() const                { return false; }
bool Vendrake3AudioProcessor::producesMidi() const               { return false; }
bool Vendrake3AudioProcessor::isMidiEffect() const               { return false; }
bool Vendrake3AudioProcessor::hasEditor() const                  { return true; }

juce::AudioProcessorEditor* Vendrake3AudioProcessor::createEditor()
{
    // The caller takes ownership of the editor, which keeps a reference to this processor and so
    // must be deleted before it.
    return new Vendrake3AudioProcessorEditor (*this);
}

// One program is reported even though programs do nothing here, since some hosts cope badly with a
// count of 0.
int Vendrake3AudioProcessor::getNumPrograms()                                  { return 1; }
int Vendrake3AudioProcessor::getCurrentProgram()                               { return 0; }
void Vendrake3AudioProcessor::setCurrentProgram (int)                          {}
const juce::String Vendrake3AudioProcessor::getProgramName (int)               { return {}; }
void Vendrake3AudioProcessor::changeProgramName (int, const juce::String&)     {}

void Vendrake3AudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    trackName = properties.name;
    trackColour = properties.colour;
}

//==============================================================================
void Vendrake3AudioProcessor::prepareToPlay (double requestedRate, int samplesPerBlock)
{
    // A rate that is no rate (NaN, negative, far outside audio) keeps the one in use: the filters
    // and followers would otherwise turn every sample non-finite. The channels are prepared anyway.
    const auto sampleRate = MySampleRates::isUsable (requestedRate) ? requestedRate : tuningSampleRate.load();

    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();
    // A negative block size is raised to 0 before the unsigned cast; -1 would otherwise become
    // 4294967295.
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (0, samplesPerBlock), (juce::uint32) numOutputs };

    // The next gain ramp starts at the current gain, so the first block after preparing does not
    // glide from a value left by earlier playback.
    previousInputGain = inputGain.load();
    // Also the fallback for the next call, should that one bring an unusable rate.
    tuningSampleRate = sampleRate;

    // Every filter is prepared, whatever the current mode uses, because a mode change only stores
    // an index and brings no new prepareToPlay.
    for (auto* filter : { &boostLowPass, &cutLowPass, &resonantHighPass, &comboHighPass, &analogLowPass })
        filter->prepare (spec);

    // Both followers get the same channel count, as metering covers only channels that both hold
    // state for.
    prepareFollower (peakEnvelope, peakMeterSource, sampleRate, numOutputs);
    prepareFollower (rmsEnvelope, rmsMeterSource, sampleRate, numOutputs);

    channelCountSource.setValue (0, (float) numInputs);
    channelCountSource.setValue (1, (float) numOutputs);
    // Raised after both counts are written, so it announces a complete pair.
    channelCountSource.setNewData (true);
}

void Vendrake3AudioProcessor::releaseResources()
{
}

//==============================================================================
void Vendrake3AudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // newValue arrives in the parameter's own units. A mix of 50 becomes 0.5; an input gain of 0
    // dB becomes 1.0 and 20 dB becomes 10.0, while -100 dB or less becomes exactly 0, which is
    // true silence instead of 0.00001. Switches count as on for anything but 0. An unknown id
    // changes nothing.
    if (parameterID == ParamIDs::Master_Mix_ID)
        mix = newValue / 100.0f;
    else if (parameterID == ParamIDs::Plugin_Enable_ID)
        enabled = newValue != 0.0f;
    else if (parameterID == ParamIDs::InputGain_ID)
        inputGain = newValue > -100.0f ? std::pow (10.0, 0.05 * (double) newValue) : 0.0;
    else if (parameterID == ParamIDs::ChannelConfiguration_ID)
        setChannelConfiguration ((int) newValue);
    else if (parameterID == ParamIDs::Boost_ID)
        setBoost ((double) newValue);
    else if (parameterID == ParamIDs::Frequency_ID)
        set_Frequency_updated ((double) newValue);
    else if (parameterID == ParamIDs::Mode_ID)
        mode = (int) newValue;   // the choice's index
    else if (parameterID == ParamIDs::Analog_ID)
        analog = newValue != 0.0f;
}

void Vendrake3AudioProcessor::setChannelConfiguration (int configuration)
{
    channelConfiguration = configuration;

    // The filters' own selections, for whoever reads them; a block reads channelConfiguration
    // once and hands every filter the same selection.
    const auto selection = ProcessorStages::channelSelectionFor (ProcessorStages::configurationFor (configuration));

    // The selection is -1 for all channels in Stereo, 0 for Mid and 1 for Side, so it is one less
    // than the stored configuration.
    for (auto* filter : { &resonantHighPass, &boostLowPass, &cutLowPass, &comboHighPass })
        filter->channelIndex = selection;

    saturator.channelIndex = selection;
    analogLowPass.channelIndex = selection;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The format wrapper that calls this owns the returned processor and deletes it.
    return new Vendrake3AudioProcessor();
}
