#include "PluginProcessor.h"
#include "PluginEditor.h"

namespace
{
    const juce::Identifier parametersType { "Parameters" };
    const juce::Identifier editorType { "editor" };
    const juce::Identifier lastPresetType { "lastpreset" };
    const juce::Identifier descriptionType { "description" };

    juce::ValueTree getOrAppendChild (juce::ValueTree& parent, const juce::Identifier& type)
    {
        auto child = parent.getChildWithName (type);

        if (! child.isValid())
        {
            child = juce::ValueTree (type);
            parent.appendChild (child, nullptr);
        }

        return child;
    }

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
        envelope.setSampleRate (sampleRate);
        envelope.numChannels = juce::jlimit (1, MyMeterSource::maxValues, numOutputs);
        envelope.releaseNow.resize ((size_t) envelope.numChannels, 0.0f);
        envelope.levels.assign ((size_t) envelope.numChannels, 0.0f);

        if (numOutputs >= 1 && numOutputs <= MyMeterSource::maxValues)
            source.setNumValues (numOutputs);
    }

    /** Grows a working buffer to at least numChannels × numSamples; never shrinks it. */
    void ensureCapacity (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
    {
        if (buffer.getNumChannels() < numChannels || buffer.getNumSamples() < numSamples)
            buffer.setSize (juce::jmax (numChannels, buffer.getNumChannels()),
                            juce::jmax (numSamples, buffer.getNumSamples()), false, false, true);
    }

    void copyChannels (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source, int numChannels, int numSamples)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (destination.getWritePointer (ch), source.getReadPointer (ch), numSamples);
    }

    /** The first numChannels × numSamples of a working buffer (empty without channels). */
    juce::dsp::AudioBlock<float> blockOf (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
    {
        return juce::dsp::AudioBlock<float> (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples);
    }

    template <typename Processor>
    void processInPlace (juce::dsp::AudioBlock<float> block, Processor&& process)
    {
        process (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

//==============================================================================
Vendrake3AudioProcessor::Vendrake3AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false)),
      valueTreeState (*this, &undoManager, parametersType, createParameters())
{
    // The settings, filters, saturator, band gains, followers and meter sources are built by
    // their member initialisers; here they are tuned.
    setUpFilter (resonantHighPass, 2, (double) 0.707f, 1.0);
    setUpFilter (comboHighPass, 14, 0.5, 1.0);
    setUpFilter (boostLowPass, 13, (double) 0.707f, 1.0);
    setUpFilter (cutLowPass, 13, (double) 0.707f, 1.0);
    setUpFilter (analogLowPass, 0, 0.5, 0.5);

    // A knee at 0.05 on both halves: linear with gain 1 below 0.0125 at the input, towards ±0.25.
    saturator.positiveThreshold = saturator.negativeThreshold = 0.05f;
    saturator.positiveSlope = saturator.negativeSlope = 1.0f / (1.0f - 0.05f);
    saturator.positiveRange = saturator.negativeRange = 1.0f - 0.05f;
    saturator.inputGain = 1.0f;
    saturator.postGain = 1.0f;
    saturator.outputGain = 0.25f;
    saturator.drive = 4.0f;

    channelCountSource.setNumValues (2);

    for (const auto* id : { ParamIDs::Master_Mix_ID, ParamIDs::Plugin_Enable_ID, ParamIDs::ChannelConfiguration_ID,
                            ParamIDs::InputGain_ID, ParamIDs::Boost_ID, ParamIDs::Frequency_ID,
                            ParamIDs::Mode_ID, ParamIDs::Analog_ID })
    {
        valueTreeState.addParameterListener (id, this);

        auto* parameter = valueTreeState.getParameter (id);
        parameterChanged (id, parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
    }

    peakEnvelope.setCoeff (0.0f, 50.0f);
    rmsEnvelope.setCoeff (200.0f, 200.0f);

    trackColour = juce::Colours::black;
}

Vendrake3AudioProcessor::~Vendrake3AudioProcessor()
{
    editorResizer.cancelPendingUpdate();
}

const juce::String Vendrake3AudioProcessor::getName() const      { return "Vendrake 3"; }
double Vendrake3AudioProcessor::getTailLengthSeconds() const     { return 0.0; }
bool Vendrake3AudioProcessor::acceptsMidi() const                { return false; }
bool Vendrake3AudioProcessor::producesMidi() const               { return false; }
bool Vendrake3AudioProcessor::isMidiEffect() const               { return false; }
bool Vendrake3AudioProcessor::hasEditor() const                  { return true; }

juce::AudioProcessorEditor* Vendrake3AudioProcessor::createEditor()
{
    return new Vendrake3AudioProcessorEditor (*this);
}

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
void Vendrake3AudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (0, samplesPerBlock), (juce::uint32) numOutputs };

    previousInputGain = inputGain.load();

    for (auto* filter : { &boostLowPass, &cutLowPass, &resonantHighPass, &comboHighPass, &analogLowPass })
        filter->prepare (spec);

    prepareFollower (peakEnvelope, peakMeterSource, sampleRate, numOutputs);
    prepareFollower (rmsEnvelope, rmsMeterSource, sampleRate, numOutputs);

    channelCountSource.setValue (0, (float) numInputs);
    channelCountSource.setValue (1, (float) numOutputs);
    channelCountSource.setNewData (true);

    for (auto* buffer : { &dry, &band1, &band2 })
        ensureCapacity (*buffer, numInputs, samplesPerBlock);
}

void Vendrake3AudioProcessor::releaseResources()
{
}

//==============================================================================
void Vendrake3AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const auto n = buffer.getNumSamples();
    const auto ins = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const auto outs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    blockMix = mix.load();

    for (auto* filter : { &boostLowPass, &cutLowPass, &resonantHighPass, &comboHighPass, &analogLowPass })
        filter->applyPendingCoefficients();

    // Extra outputs carry the last input channel.
    for (int ch = ins; ch < outs; ++ch)
    {
        buffer.clear (ch, 0, n);

        if (ins > 0)
            buffer.copyFrom (ch, 0, buffer, ins - 1, 0, n);
    }

    // An empty block has nothing to process. It also leaves the input gain ramp pending, so a
    // change that arrives with it (hosts deliver automation that way) still ramps in the next
    // block instead of stepping.
    if (! enabled.load() || n == 0)
    {
        if (ins > 0)
            updateMeters (buffer, ins);

        return;
    }

    // Read once, so that the whole block follows one set of settings.
    const auto configuration = channelConfiguration.load();
    const auto blockMode = mode.load();
    const auto blockAnalog = analog.load();
    const auto targetInputGain = inputGain.load();
    const auto midSide = ins == 2 && (configuration == 1 || configuration == 2);

    // A channel takes the bands back when every channel is processed, or when it carries the mid
    // (channel 0) or side (channel 1) signal of a stereo output.
    const auto takesBands = [configuration, outs] (int ch)
    {
        return configuration == 0 || (outs == 2 && ((ch == 0 && configuration == 1) || (ch == 1 && configuration == 2)));
    };

    for (auto* working : { &dry, &band1, &band2 })
        ensureCapacity (*working, ins, n);

    copyChannels (dry, buffer, ins, n);

    if (midSide)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);

        for (int i = 0; i < n; ++i)
        {
            const auto l = left[i], r = right[i];
            left[i] = l + r;
            right[i] = l - r;
        }
    }

    {
        const auto startGain = (float) previousInputGain, endGain = (float) targetInputGain;

        if (midSide)
            buffer.applyGainRamp (configuration == 1 ? 0 : 1, 0, n, startGain, endGain);
        else
            buffer.applyGainRamp (0, n, startGain, endGain);

        previousInputGain = targetInputGain;
    }

    if (blockMode == 0)
    {
        if (blockAnalog)
        {
            copyChannels (band1, buffer, ins, n);
            processInPlace (blockOf (band1, ins, n), [this] (const auto& context) { saturator.processKnee (context); });
            processInPlace (blockOf (band1, ins, n), [this] (const auto& context) { analogLowPass.process (context); });

            for (int ch = 0; ch < ins; ++ch)
                if (takesBands (ch))
                    buffer.addFrom (ch, 0, band1, ch, 0, n);
        }

        processInPlace (juce::dsp::AudioBlock<float> (buffer), [this] (const auto& context) { resonantHighPass.process (context); });
    }
    else
    {
        copyChannels (band1, buffer, ins, n);

        if (blockAnalog)
            processInPlace (blockOf (band1, ins, n), [this] (const auto& context) { saturator.processKnee (context); });

        copyChannels (band2, band1, ins, n);

        processInPlace (blockOf (band1, ins, n), [this] (const auto& context) { boostLowPass.process (context); });
        processInPlace (blockOf (band2, ins, n), [this] (const auto& context) { cutLowPass.process (context); });

        if (blockMode == 2)
            processInPlace (blockOf (band1, ins, n), [this] (const auto& context) { comboHighPass.process (context); });

        const auto gainOfBoost = boostGain.load(), gainOfCut = cutGain.load();

        for (int ch = 0; ch < ins; ++ch)
        {
            if (takesBands (ch))
            {
                buffer.addFrom (ch, 0, band1, ch, 0, n, gainOfBoost);
                buffer.addFrom (ch, 0, band2, ch, 0, n, gainOfCut);
            }
        }
    }

    if (midSide)
    {
        auto* mid = buffer.getWritePointer (0);
        auto* side = buffer.getWritePointer (1);

        for (int i = 0; i < n; ++i)
        {
            const auto m = mid[i], sd = side[i];
            mid[i] = (m + sd) * 0.5f;
            side[i] = (m - sd) * 0.5f;
        }
    }

    buffer.applyGain (blockMix);

    for (int ch = 0; ch < ins; ++ch)
        buffer.addFrom (ch, 0, dry, ch, 0, n, 1.0f - blockMix);

    if (ins > 0)
        updateMeters (buffer, ins);
}

void Vendrake3AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto ins = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());

    if (ins > 0)
        updateMeters (buffer, ins);
}

void Vendrake3AudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto ins = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());

    if (ins > 0)
        updateMeters (buffer, ins);
}

//==============================================================================
namespace
{
    /** The peak followers of one or two channels in lanes 0 and 1 and their mean-square
        followers in lanes 2 and 3 of one register. Every lane steps as c·u + (1 − c)·s: with
        the attack coefficient while its input u (|x| or x²) lies above its state s, otherwise
        with its release coefficient. A peak lane's release accelerates from its start towards
        its final value, and min (release, final) is the one in use; the mean-square lanes hold
        an infinite release, so they always use their final one. */
    struct FollowerPair
    {
        using L = MyFloatLanes::Float4;

        FollowerPair (const Envelope& peak, const Envelope& rms, int firstChannel, int numChannels) noexcept
            : first (firstChannel), count (numChannels)
        {
            const auto pair = [] (float forPeak, float forMeanSquare)
            {
                const float lanes[4] = { forPeak, forPeak, forMeanSquare, forMeanSquare };
                return L::load (lanes);
            };

            const auto infinity = std::numeric_limits<float>::infinity();

            attack = pair (peak.attackCoeff, rms.attackCoeff);
            attackComplement = pair (1.0f - peak.attackCoeff, 1.0f - rms.attackCoeff);
            finalRelease = pair (peak.releaseCoeff, rms.releaseCoeff);
            releaseStart = pair (peak.releaseStart, infinity);
            acceleration = pair (peak.releaseAcceleration, 1.0f);
            one = L::broadcast (1.0f);

            float s[4] = {}, r[4] = { 0.0f, 0.0f, infinity, infinity };

            for (int k = 0; k < count; ++k)
            {
                s[k] = peak.levels[(size_t) (first + k)];
                s[k + 2] = rms.levels[(size_t) (first + k)];
                r[k] = peak.releaseNow[(size_t) (first + k)];
            }

            state = L::load (s);
            release = L::load (r);
        }

        void storeInto (Envelope& peak, Envelope& rms) const noexcept
        {
            for (int k = 0; k < count; ++k)
            {
                peak.levels[(size_t) (first + k)] = state.get (k);
                rms.levels[(size_t) (first + k)] = state.get (k + 2);
                peak.releaseNow[(size_t) (first + k)] = release.get (k);
            }
        }

        /** u = (|x0|, |x1|, x0², x1²). For the mean square, "rising" (s < u) is the complement
            of the release condition u ≤ s, NaN apart, where both candidates are NaN anyway. */
        forcedinline void step (L u) noexcept
        {
            using namespace MyFloatLanes;

            const auto rising = lessThan (state, u);
            const auto falling = minOf (release, finalRelease);

            state = select (rising, attack * u + attackComplement * state, falling * u + (one - falling) * state);
            release = select (rising, releaseStart, select (lessThan (release, finalRelease), release * acceleration, release));
        }

        int first, count;
        L attack, attackComplement, finalRelease, releaseStart, acceleration, one;
        L state, release;
    };

    template <int numChannels>
    void followPair (FollowerPair& f, const float* const* channels, int numSamples) noexcept
    {
        using namespace MyFloatLanes;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = Float4::gather<numChannels> (channels, (size_t) i);
            f.step (lowHalves (absOf (x), x * x));
        }
    }

    void followPair (FollowerPair& f, const double* const* channels, int numSamples) noexcept
    {
        // The peak of each sample as float, the square in double rounded to float.
        for (int i = 0; i < numSamples; ++i)
        {
            float u[4] = {};

            for (int k = 0; k < f.count; ++k)
            {
                const auto x = channels[k][i];
                u[k] = std::abs ((float) x);
                u[k + 2] = (float) (x * x);
            }

            f.step (MyFloatLanes::Float4::load (u));
        }
    }
}

template <typename SampleType>
void Vendrake3AudioProcessor::updateMeters (const juce::AudioBuffer<SampleType>& buffer, int numChannels) noexcept
{
    // Only the channels that both followers hold state for.
    numChannels = std::min ({ numChannels, peakEnvelope.numChannels, rmsEnvelope.numChannels,
                              (int) peakEnvelope.levels.size(), (int) peakEnvelope.releaseNow.size(),
                              (int) rmsEnvelope.levels.size() });

    const auto* const* channels = buffer.getArrayOfReadPointers();

    for (int first = 0; first < numChannels; first += 2)
    {
        const auto count = juce::jmin (2, numChannels - first);
        FollowerPair f (peakEnvelope, rmsEnvelope, first, count);

        if constexpr (std::is_same<SampleType, float>::value)
        {
            if (count == 2)
                followPair<2> (f, channels + first, buffer.getNumSamples());
            else
                followPair<1> (f, channels + first, buffer.getNumSamples());
        }
        else
        {
            followPair (f, channels + first, buffer.getNumSamples());
        }

        f.storeInto (peakEnvelope, rmsEnvelope);
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        peakMeterSource.setValue (ch, peakEnvelope.levels[(size_t) ch]);
        rmsMeterSource.setValue (ch, std::sqrt (rmsEnvelope.levels[(size_t) ch]));
    }

    peakMeterSource.setNewData (true);
    rmsMeterSource.setNewData (true);
}

//==============================================================================
void Vendrake3AudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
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
        mode = (int) newValue;
    else if (parameterID == ParamIDs::Analog_ID)
        analog = newValue != 0.0f;
}

void Vendrake3AudioProcessor::setChannelConfiguration (int configuration)
{
    const std::lock_guard<std::recursive_mutex> lock (tuningLock);

    channelConfiguration = configuration;

    // Stereo: every channel; Mid: channel 0 only; Side: channel 1 only.
    const auto index = configuration == 1 ? 0 : configuration == 2 ? 1 : -1;

    resonantHighPass.channelIndex = index;
    boostLowPass.channelIndex = index;
    cutLowPass.channelIndex = index;
    comboHighPass.channelIndex = index;
    saturator.channelIndex = index;
    analogLowPass.channelIndex = index;
}

void Vendrake3AudioProcessor::setBoost (double decibels)
{
    const std::lock_guard<std::recursive_mutex> lock (tuningLock);

    boostDb = decibels;

    // The Classic filter's resonance grows with the boost: Q 0.707 at 0 dB, 11.205 at 24 dB.
    const auto q = decibels > -100.0 ? (float) (std::pow (10.0, 0.05 * decibels) * 0.707) : 0.0f;
    const auto Q = (std::isnan (q) || q < 0.01f) ? 0.01 : (double) q;

    resonantHighPass.changeCoefficients ([Q] (MyIIRCoefficients& running, MyIIRCoefficients& oversampled)
                                         {
                                             running.Q = Q;
                                             running.calculateCoeff();
                                             oversampled.Q = Q;
                                             oversampled.calculateCoeff();
                                         },
                                         false);

    setGainAndFreq();
}

void Vendrake3AudioProcessor::set_Frequency_updated (double frequency)
{
    const std::lock_guard<std::recursive_mutex> lock (tuningLock);

    frequencyHz = frequency;

    const auto f = (float) frequency;
    resonantHighPass.setFrequency (f, 0.0f, false);
    comboHighPass.setFrequency (f * 0.5f, 0.0f, false);
    analogLowPass.setFrequency (f, 0.0f, false);

    setGainAndFreq();
}

void Vendrake3AudioProcessor::setGainAndFreq()
{
    const std::lock_guard<std::recursive_mutex> lock (tuningLock);

    const auto db = boostDb.load();
    const auto frequency = frequencyHz.load();

    // The boost band adds (10^(B/20) - 1) × LP1, cornered at 3 f / (10^(B/20) - 1); the cut band
    // adds (10^(-B/20) - 1) × LP2, cornered at 7.2 f / (1 - 10^(-B/20)). Without a band gain the
    // corners fall back to 20 kHz.
    const auto gainOfBoost = db > -100.0 ? (float) (std::pow (10.0, db / 20.0) - 1.0) : -1.0f;
    const auto cornerOfBoost = gainOfBoost > 0.01f ? (float) (frequency / (double) gainOfBoost) : 20000.0f;
    boostGain = gainOfBoost;
    boostCorner = cornerOfBoost;
    boostLowPass.setFrequency (cornerOfBoost * 3.0f, 0.0f, false);

    const auto gainOfCut = db < 100.0 ? (float) (std::pow (10.0, -db / 20.0) - 1.0) : -1.0f;
    const auto cornerOfCut = -gainOfCut > 0.01f ? (float) (-1.8 * frequency / (double) gainOfCut) : 20000.0f;
    cutGain = gainOfCut;
    cutCorner = cornerOfCut;
    cutLowPass.setFrequency (cornerOfCut * 4.0f, 0.0f, false);
}

//==============================================================================
void Vendrake3AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto& state = valueTreeState.state;

    auto editor = getOrAppendChild (state, editorType);
    editor.setProperty ("size-x", editorWidth.load(), nullptr);
    editor.setProperty ("size-y", editorHeight.load(), nullptr);

    getOrAppendChild (state, lastPresetType).setProperty ("name", lastPresetName, nullptr);

    auto description = getOrAppendChild (state, descriptionType);
    description.setProperty ("textTitle", notesTitle, nullptr);
    description.setProperty ("textLong", notesText, nullptr);

    // The parameter tree copies parameter values into its state only on a timer; the copy is
    // flushed first, so a save right after a change holds the new value.
    const auto snapshot = valueTreeState.copyState();

    juce::MemoryOutputStream stream (destData, false);
    snapshot.writeToStream (stream);
}

void Vendrake3AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto tree = juce::ValueTree::readFromData (data, (size_t) juce::jmax (0, sizeInBytes));

    // A foreign tree would disconnect every parameter from its value, so it counts as unreadable.
    if (! tree.isValid() || ! tree.hasType (parametersType))
        return;

    valueTreeState.replaceState (tree);

    const auto editor = tree.getChildWithName (editorType);

    if (editor.isValid())
    {
        editorWidth = (int) editor.getProperty ("size-x", 900);
        editorHeight = (int) editor.getProperty ("size-y", 500);

        if (juce::MessageManager::existsAndIsCurrentThread())
            resizeActiveEditor();
        else
            editorResizer.triggerAsyncUpdate();
    }

    const auto lastPreset = tree.getChildWithName (lastPresetType);

    if (lastPreset.isValid())
        lastPresetName = lastPreset.getProperty ("name", juce::String()).toString();

    const auto description = tree.getChildWithName (descriptionType);

    if (description.isValid())
    {
        notesTitle = description.getProperty ("textTitle", juce::String()).toString();
        notesText = description.getProperty ("textLong", juce::String()).toString();
    }
}

void Vendrake3AudioProcessor::resizeActiveEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (auto* editor = getActiveEditor())
        editor->setBounds (editor->getX(), editor->getY(), editorWidth.load(), editorHeight.load());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vendrake3AudioProcessor();
}
