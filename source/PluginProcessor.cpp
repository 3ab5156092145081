#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "StateChunk.h"

namespace
{
    const juce::Identifier parametersType { MyPresetTags::parameters };
    const juce::Identifier editorType { MyPresetTags::editor };
    const juce::Identifier lastPresetType { MyPresetTags::lastPreset };
    const juce::Identifier descriptionType { MyPresetTags::description };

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
    setUpFilter (resonantHighPass, MyFilterType::highPass, (double) 0.707f, 1.0);
    setUpFilter (comboHighPass, MyFilterType::onePoleHighPass, 0.5, 1.0);
    setUpFilter (boostLowPass, MyFilterType::onePoleLowPass, (double) 0.707f, 1.0);
    setUpFilter (cutLowPass, MyFilterType::onePoleLowPass, (double) 0.707f, 1.0);
    setUpFilter (analogLowPass, MyFilterType::lowPass, 0.5, 0.5);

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
    tuningSampleRate = sampleRate;

    for (auto* filter : { &boostLowPass, &cutLowPass, &resonantHighPass, &comboHighPass, &analogLowPass })
        filter->prepare (spec);

    prepareFollower (peakEnvelope, peakMeterSource, sampleRate, numOutputs);
    prepareFollower (rmsEnvelope, rmsMeterSource, sampleRate, numOutputs);

    channelCountSource.setValue (0, (float) numInputs);
    channelCountSource.setValue (1, (float) numOutputs);
    channelCountSource.setNewData (true);

}

void Vendrake3AudioProcessor::releaseResources()
{
}

namespace ProcessorStages
{
    int channelSelectionFor (ChannelConfiguration configuration) noexcept
    {
        switch (configuration)
        {
            case ChannelConfiguration::mid:     return 0;
            case ChannelConfiguration::side:    return 1;
            case ChannelConfiguration::stereo:  break;
        }

        return -1;
    }

    /** Any index other than Classic's and Combo's runs the Passive chain. */
    Mode modeFor (int index) noexcept
    {
        return index == (int) Mode::classic ? Mode::classic
             : index == (int) Mode::combo   ? Mode::combo
                                            : Mode::passive;
    }

    ChannelConfiguration configurationFor (int index) noexcept
    {
        return index == (int) ChannelConfiguration::mid  ? ChannelConfiguration::mid
             : index == (int) ChannelConfiguration::side ? ChannelConfiguration::side
                                                         : ChannelConfiguration::stereo;
    }
}

//==============================================================================
namespace
{
    /** The peak followers of one or two channels in lanes 0 and 1 and their mean-square
        followers in lanes 2 and 3 of one register. Every lane steps as c·u + (1 − c)·s: with
        the attack coefficient while its input u (|x| or x²) lies above its state s, otherwise
        with its release coefficient. A peak lane's release accelerates from its start towards
        its final value and stops there; a mean-square lane starts at its final one and keeps it.
        No lane's release ever lies above its final value, so the one in the lane is the one in
        use. */
    struct FollowerPair
    {
        using L = MyFloatLanes::Float4;

        // Inlined, so that the pair's address never escapes and its lanes stay in registers
        // through a pass (a store of the signal could otherwise alias them).
        forcedinline FollowerPair (const Envelope& peak, const Envelope& rms, int firstChannel, int numChannels) noexcept
            : first (firstChannel), count (numChannels)
        {
            const auto pair = [] (float forPeak, float forMeanSquare)
            {
                const float lanes[4] = { forPeak, forPeak, forMeanSquare, forMeanSquare };
                return L::load (lanes);
            };

            using MyFloatLanes::minOf;

            attack = pair (peak.attackCoeff, rms.attackCoeff);
            attackComplement = pair (1.0f - peak.attackCoeff, 1.0f - rms.attackCoeff);
            finalRelease = pair (peak.releaseCoeff, rms.releaseCoeff);
            acceleration = pair (peak.releaseAcceleration, 1.0f);
            one = L::broadcast (1.0f);

            // Limited to the final value (a NaN becomes the final value, as min (release, final)
            // would use it).
            releaseStart = minOf (pair (peak.releaseStart, rms.releaseCoeff), finalRelease);

            float s[4] = {}, r[4] = { 0.0f, 0.0f, rms.releaseCoeff, rms.releaseCoeff };

            for (int k = 0; k < count; ++k)
            {
                s[k] = peak.levels[(size_t) (first + k)];
                s[k + 2] = rms.levels[(size_t) (first + k)];
                r[k] = peak.releaseNow[(size_t) (first + k)];
            }

            state = L::load (s);
            release = minOf (L::load (r), finalRelease);
        }

        forcedinline void storeInto (Envelope& peak, Envelope& rms) const noexcept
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

            state = select (rising, attack * u + attackComplement * state, release * u + (one - release) * state);
            release = select (rising, releaseStart, minOf (release * acceleration, finalRelease));
        }

        /** A step on frame i of numChannels channels (1 or 2). */
        template <int numChannels>
        forcedinline void stepFrame (const float* const* channels, int i) noexcept
        {
            using namespace MyFloatLanes;

            const auto x = L::template gather<numChannels> (channels, (size_t) i);
            step (lowHalves (absOf (x), x * x));
        }

        int first, count;
        L attack, attackComplement, finalRelease, releaseStart, acceleration, one;
        L state, release;
    };

    // In a pass the meters follow a few frames behind, reading the output back: their feedback
    // chain then overlaps the next frames' filter chains instead of waiting for the frame just
    // computed.
    constexpr int meterLag = 4;

    template <int numChannels>
    void followPair (FollowerPair& f, const float* const* channels, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            f.stepFrame<numChannels> (channels, i);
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

//==============================================================================
namespace ProcessorLanes
{
    using L = MyFloatLanes::Float4;
    using Mask = L::Mask;

    Mask maskOf (bool lane0, bool lane1) noexcept
    {
        const float lanes[4] = { lane0 ? 1.0f : 0.0f, lane1 ? 1.0f : 0.0f, 0.0f, 0.0f };
        return MyFloatLanes::greaterThan (L::load (lanes), L::broadcast (0.5f));
    }

    /** One of the processor's filters on a pair of channels in lanes 0 and 1, as its own runner
        would run them: a lane whose channel the filter does not run (not selected, not prepared,
        beyond numChannels) passes its input through and keeps its state. */
    struct FilterOnPair
    {
        FilterOnPair (MyIIRFilter2<float>& f, int firstChannel, int count, int numChannels, int selection) noexcept
            : filter (f), first (firstChannel)
        {
            float x1[4] = {}, x2[4] = {}, y1[4] = {}, y2[4] = {};

            for (int k = 0; k < 2; ++k)
            {
                const auto ch = first + k;
                runs[k] = k < count && ch < numChannels && ch < (int) f.x1.size() && (selection < 0 || selection == ch)
                       && f.enabled.load (std::memory_order_relaxed);

                if (runs[k])
                {
                    x1[k] = f.x1[(size_t) ch];  x2[k] = f.x2[(size_t) ch];
                    y1[k] = f.y1[(size_t) ch];  y2[k] = f.y2[(size_t) ch];
                }
            }

            lanes = maskOf (runs[0], runs[1]);
            state = { L::broadcast (f.b0), L::broadcast (f.b1), L::broadcast (f.b2), L::broadcast (f.a1), L::broadcast (f.a2),
                      L::load (x1), L::load (x2), L::load (y1), L::load (y2) };
            gain = L::broadcast (f.outputGain);
        }

        /** The plain biquad runner: one step, times the output gain. Where masked, the lanes of
            mask (the filter's own, or one that the caller knows equal to it) take the result. */
        template <bool masked> forcedinline L biquad (L x, const Mask& mask) noexcept           { return pick<masked> (mask, state.step (x) * gain, x); }
        template <bool masked> forcedinline L onePoleLowPass (L x, const Mask& mask) noexcept   { return pick<masked> (mask, state.onePoleLowPassStep (x), x); }
        template <bool masked> forcedinline L onePoleHighPass (L x, const Mask& mask) noexcept  { return pick<masked> (mask, state.onePoleHighPassStep (x), x); }

        template <bool masked>
        static forcedinline L pick (const Mask& mask, L filtered, L x) noexcept
        {
            if constexpr (masked)
                return MyFloatLanes::select (mask, filtered, x);
            else
                return filtered;
        }

        /** Whether the filter runs exactly these lanes. */
        bool runsExactly (bool lane0, bool lane1) const noexcept   { return runs[0] == lane0 && runs[1] == lane1; }

        /** Back into the filter, and a channel whose state is no longer finite starts afresh. */
        void store() noexcept
        {
            for (int k = 0; k < 2; ++k)
            {
                if (! runs[k])
                    continue;

                const auto ch = (size_t) (first + k);
                filter.x1[ch] = state.x1.get (k);  filter.x2[ch] = state.x2.get (k);
                filter.y1[ch] = state.y1.get (k);  filter.y2[ch] = state.y2.get (k);
                filter.resetChannelUnlessFinite (ch);
            }
        }

        MyIIRFilter2<float>& filter;
        int first;
        bool runs[2] {};
        Mask lanes;
        MyIIRFilterLanes::BiquadLanes<L> state;
        L gain;
    };
}

bool Vendrake3AudioProcessor::BlockSettings::takesBands (int ch) const noexcept
{
    return channelSelection < 0 || (numOutputs == 2 && ch == channelSelection);
}

void Vendrake3AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const auto ins = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const auto outs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    blockMix = mix.load();
    applyPendingTuning();
    copyLastInputToExtraOutputs (buffer, ins, outs);

    // An empty block has nothing to process. It also leaves the input gain ramp pending, so a
    // change that arrives with it (hosts deliver automation that way) still ramps in the next
    // block instead of stepping.
    if (! enabled.load() || buffer.getNumSamples() == 0)
    {
        if (ins > 0)
            updateMeters (buffer, ins);

        return;
    }

    const auto block = readBlockSettings (buffer);

    switch (block.mode)
    {
        case Mode::classic:  block.analog ? runChain<Mode::classic, true> (buffer, block) : runChain<Mode::classic, false> (buffer, block); break;
        case Mode::passive:  block.analog ? runChain<Mode::passive, true> (buffer, block) : runChain<Mode::passive, false> (buffer, block); break;
        case Mode::combo:    block.analog ? runChain<Mode::combo, true> (buffer, block)   : runChain<Mode::combo, false> (buffer, block);   break;
    }

    if (ins > 0)
        publishMeters (ins);
}

void Vendrake3AudioProcessor::applyPendingTuning() noexcept
{
    // A tuning that a busy filter held up is finished here, without waiting either.
    if (retuneRequested.load (std::memory_order_relaxed))
        retune();

    MyIIRFilter2<float>* const filters[] = { &boostLowPass, &cutLowPass, &resonantHighPass, &comboHighPass, &analogLowPass };

    // A tuning being written now: this block keeps the previous one throughout.
    const auto sequence = tuningSequence.load (std::memory_order_acquire);

    if ((sequence & 1) != 0)
        return;

    std::array<MyIIRFilter2<float>::FloatSet, std::size (filters)> previous;

    for (size_t i = 0; i < std::size (filters); ++i)
    {
        previous[i] = filters[i]->getFloatSet();
        filters[i]->applyPendingCoefficients();
    }

    // Acquire loads here (like the filters' dirty flag and lock above): a value taken from a newer
    // tuning then brings that tuning's odd sequence along, so the second sequence load below
    // cannot miss it.
    const auto gainOfBoost = boostGain.load (std::memory_order_acquire);
    const auto gainOfCut = cutGain.load (std::memory_order_acquire);

    // A tuning was written meanwhile, so the sets just taken may mix two: back to the previous
    // ones, and the next block takes the new tuning whole.
    if (tuningSequence.load (std::memory_order_relaxed) != sequence)
    {
        for (size_t i = 0; i < std::size (filters); ++i)
        {
            filters[i]->setFloatSet (previous[i]);
            filters[i]->markDirty();
        }

        return;
    }

    blockBoostGain = gainOfBoost;
    blockCutGain = gainOfCut;
}

void Vendrake3AudioProcessor::copyLastInputToExtraOutputs (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs) noexcept
{
    const auto n = buffer.getNumSamples();

    for (int ch = numInputs; ch < numOutputs; ++ch)
    {
        buffer.clear (ch, 0, n);

        if (numInputs > 0)
            buffer.copyFrom (ch, 0, buffer, numInputs - 1, 0, n);
    }
}

Vendrake3AudioProcessor::BlockSettings Vendrake3AudioProcessor::readBlockSettings (const juce::AudioBuffer<float>& buffer) noexcept
{
    BlockSettings b {};
    b.numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    b.numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    b.numSamples = buffer.getNumSamples();
    b.numChannels = buffer.getNumChannels();
    b.mode = ProcessorStages::modeFor (mode.load());
    b.configuration = ProcessorStages::configurationFor (channelConfiguration.load());
    b.channelSelection = ProcessorStages::channelSelectionFor (b.configuration);
    b.analog = analog.load();
    b.midSide = b.numInputs == 2 && b.configuration != ChannelConfiguration::stereo;

    const auto targetInputGain = inputGain.load();
    b.startGain = (float) previousInputGain;
    b.endGain = (float) targetInputGain;
    previousInputGain = targetInputGain;

    // The input gain as the framework's ramp: a constant gain of 1 leaves the samples alone and
    // one of 0 clears them; a ramp starts at the old gain and steps by (new − old) / n.
    const auto ramps = b.startGain != b.endGain;
    b.gainApplies = ramps || b.startGain != 1.0f;
    b.gainClears = ! ramps && b.startGain == 0.0f;
    b.gainStep = ramps ? (b.endGain - b.startGain) / (float) b.numSamples : 0.0f;

    // A band gain of exactly 0 adds nothing, not even a signed zero.
    b.boostGain = blockBoostGain;
    b.cutGain = blockCutGain;
    b.addsBoost = b.boostGain != 0.0f;
    b.addsCut = b.cutGain != 0.0f;

    // A wet level of 1 leaves the samples alone and one of 0 clears them.
    b.mix = blockMix;
    b.mixesDry = b.mix != 1.0f;
    b.wetIsSilent = b.mix == 0.0f;
    b.dryLevel = 1.0f - b.mix;
    return b;
}

template <Mode mode, bool analog>
void Vendrake3AudioProcessor::runChain (juce::AudioBuffer<float>& buffer, const BlockSettings& b) noexcept
{
    // Channel pairs side by side in lanes: every channel's float operations in its own order, but
    // the feedback chains of its filters and meter followers overlap within one pass.
    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto numChannels = buffer.getNumChannels();

    for (int first = 0; first < numChannels; first += 2)
    {
        // Both channels inputs, processed and taking the bands: no lane needs to be masked.
        const auto everyLane = ! b.midSide && b.channelSelection < 0 && first + 1 < b.numInputs
                            && first + 1 < (int) resonantHighPass.x1.size();

        if (b.midSide && first == 0)
            runMidSideFor<mode, analog> (channels, b);
        else if (numChannels - first == 1)
            runPair<mode, analog, 1, LaneShape::masked> (channels + first, first, b);
        else if (everyLane)
            runPair<mode, analog, 2, LaneShape::everyLane> (channels + first, first, b);
        else
            runPair<mode, analog, 2, LaneShape::masked> (channels + first, first, b);
    }
}

template <Mode mode, bool analog, int numLanes, Vendrake3AudioProcessor::LaneShape shape>
void Vendrake3AudioProcessor::runPair (float* const* channels, int first, const BlockSettings b) noexcept
{
    using namespace MyFloatLanes;
    using ProcessorLanes::L;
    using ProcessorLanes::Mask;
    using ProcessorLanes::maskOf;

    const auto ch0 = first, ch1 = first + 1;
    const auto isInput = [&b] (int ch) { return ch < b.numInputs; };
    const auto selected = [&b] (int ch) { return b.channelSelection < 0 || ch == b.channelSelection; };
    const auto exists = [] (int k) { return k < numLanes; };

    // Which lanes each step touches: the dry signal and the bands belong to the input channels;
    // with mid/side (the channels after the mid/side pair) no other channel gets the input gain.
    const auto inputLanes = maskOf (isInput (ch0), exists (1) && isInput (ch1));
    const auto gainLanes = maskOf (! b.midSide || selected (ch0), exists (1) && (! b.midSide || selected (ch1)));
    const auto kneeLanes = maskOf (isInput (ch0) && selected (ch0), exists (1) && isInput (ch1) && selected (ch1));
    const auto bandLanes = maskOf (isInput (ch0) && b.takesBands (ch0), exists (1) && isInput (ch1) && b.takesBands (ch1));

    ProcessorLanes::FilterOnPair highPass (resonantHighPass, first, numLanes, b.numChannels, b.channelSelection);
    ProcessorLanes::FilterOnPair lowPass (analogLowPass, first, numLanes, b.numInputs, b.channelSelection);
    ProcessorLanes::FilterOnPair boostBand (boostLowPass, first, numLanes, b.numInputs, b.channelSelection);
    ProcessorLanes::FilterOnPair cutBand (cutLowPass, first, numLanes, b.numInputs, b.channelSelection);
    ProcessorLanes::FilterOnPair comboBand (comboHighPass, first, numLanes, b.numInputs, b.channelSelection);

    constexpr auto masked = shape != LaneShape::everyLane;

    /** The step's result on its lanes. */
    const auto pick = [] (const Mask& lanes, L ifTrue, L ifFalse)
    {
        if constexpr (shape == LaneShape::everyLane)
            return ifTrue;
        else
            return select (lanes, ifTrue, ifFalse);
    };

    const auto zero = L::broadcast (0.0f);
    const auto boostGainLanes = L::broadcast (b.boostGain), cutGainLanes = L::broadcast (b.cutGain);
    const auto mixLanes = L::broadcast (b.mix), dryLanes = L::broadcast (b.dryLevel);
    const auto gainStep = L::broadcast (b.gainStep);

    /** Dry copy, mid/side encode and input gain of frame i; gain advances along the ramp. */
    const auto input = [&] (int i, L& gain, L& dry) noexcept
    {
        auto x = L::template gather<numLanes> (channels, (size_t) i);
        dry = x;

        if (b.gainApplies)
        {
            x = pick (gainLanes, b.gainClears ? zero : x * gain, x);
            gain = gain + gainStep;
        }

        return x;
    };

    const auto meteredChannels = meteredChannelCount (b.numInputs);
    const auto metered = juce::jlimit (0, numLanes, meteredChannels - first);
    FollowerPair meters (peakEnvelope, rmsEnvelope, first, metered);
    const auto meterFrame = [&meters, channels] (int i) noexcept { meters.stepFrame<numLanes> (channels, i); };

    auto gain = L::broadcast (b.startGain);
    auto kneeGain = gain;

    // The knee has no state, so with Analog on it runs ahead on a short stretch of frames, eight
    // values at a time, and the pass below takes its results.
    constexpr int stretch = (int) std::tuple_size<decltype (kneeScratch)>::value / 2;
    const Distortion2<float>::KneeLanes<Float4x2> knee (saturator);

    for (int start = 0; start < b.numSamples; start += stretch)
    {
        const auto end = juce::jmin (b.numSamples, start + stretch);

        if constexpr (analog)
        {
            // Two frames to a register, so that the pass reads back whole stores; frames beyond
            // the end of the block are silent.
            const auto frame = [&] (int i)
            {
                L dry;
                return i < end ? input (i, kneeGain, dry) : zero;
            };

            for (int i = start; i < end; i += 4)
            {
                // One statement per frame: the gain ramp advances in frame order.
                const auto f0 = frame (i);
                const auto f1 = frame (i + 1);
                const auto f2 = frame (i + 2);
                const auto f3 = frame (i + 3);
                knee (Float4x2 { lowHalves (f0, f1), lowHalves (f2, f3) }).store (kneeScratch.data() + 2 * (i - start));
            }
        }

        const auto frameAt = [&] (int i) noexcept
        {
            L dry;
            auto x = input (i, gain, dry);

            // The mode's chain.
            [[maybe_unused]] L saturated;

            if constexpr (analog)
                saturated = pick (kneeLanes, L::loadLowPair (kneeScratch.data() + 2 * (i - start)), x);

            if constexpr (mode == Mode::classic)
            {
                if constexpr (analog)
                {
                    const auto band = lowPass.biquad<masked> (saturated, lowPass.lanes);
                    x = pick (bandLanes, x + band, x);
                }

                x = highPass.biquad<masked> (x, highPass.lanes);
            }
            else
            {
                auto boost = analog ? saturated : x;
                auto cut = boost;
                boost = boostBand.onePoleLowPass<masked> (boost, boostBand.lanes);
                cut = cutBand.onePoleLowPass<masked> (cut, cutBand.lanes);

                if constexpr (mode == Mode::combo)
                    boost = comboBand.onePoleHighPass<masked> (boost, comboBand.lanes);

                if (b.addsBoost)
                    x = pick (bandLanes, x + boost * boostGainLanes, x);

                if (b.addsCut)
                    x = pick (bandLanes, x + cut * cutGainLanes, x);
            }

            // Wet and dry; no dry signal goes to a channel without input.
            if (b.mixesDry)
            {
                x = b.wetIsSilent ? zero : x * mixLanes;
                x = pick (inputLanes, x + dry * dryLanes, x);
            }

            x.template scatter<numLanes> (channels, (size_t) i);
        };

        // Before the meters' lag has passed, the frames are only computed.
        const auto firstMetered = metered > 0 ? juce::jlimit (start, end, meterLag) : end;

        for (int i = start; i < firstMetered; ++i)
            frameAt (i);

        for (int i = firstMetered; i < end; ++i)
        {
            frameAt (i);
            meterFrame (i - meterLag);
        }
    }

    if (metered > 0)
        for (int i = juce::jmax (0, b.numSamples - meterLag); i < b.numSamples; ++i)
            meterFrame (i);

    // One by one: through a list of their addresses the compiler would keep the filters' state in
    // memory during the loop, and every sample would wait for it.
    highPass.store();
    lowPass.store();
    boostBand.store();
    cutBand.store();
    comboBand.store();

    if (metered > 0)
        meters.storeInto (peakEnvelope, rmsEnvelope);
}

template <Mode mode, bool analog>
void Vendrake3AudioProcessor::runMidSideFor (float* const* channels, const BlockSettings& b) noexcept
{
    // The usual case, every filter running on the processed channel of a stereo output, has its
    // own copy of the pass without a test per step.
    const auto everyStep = [this, &b] (size_t ch)
    {
        for (const auto* f : { &resonantHighPass, &analogLowPass, &boostLowPass, &cutLowPass, &comboHighPass })
            if (ch >= f->x1.size() || ! f->enabled.load (std::memory_order_relaxed))
                return false;

        return b.takesBands ((int) ch);
    };

    if (b.channelSelection == 0)
        everyStep (0) ? runMidSide<mode, analog, 0, true> (channels, b) : runMidSide<mode, analog, 0, false> (channels, b);
    else
        everyStep (1) ? runMidSide<mode, analog, 1, true> (channels, b) : runMidSide<mode, analog, 1, false> (channels, b);
}

template <Mode mode, bool analog, int processed, bool everyStep>
void Vendrake3AudioProcessor::runMidSide (float* const* channels, const BlockSettings b) noexcept
{
    using namespace MyFloatLanes;

    // Mid/side on the first two channels: one signal (mid or side) goes through the mode's chain,
    // the other passes; the processed one runs as plain floats, the meters take both channels in
    // lanes. A filter that is not prepared for the processed channel leaves it as it is, and only
    // a stereo output takes the bands back.
    constexpr auto ch = (size_t) processed;
    const auto runs = [] (const MyIIRFilter2<float>& f) { return ch < f.x1.size() && f.enabled.load (std::memory_order_relaxed); };

    const auto scalarOf = [&runs] (MyIIRFilter2<float>& f)
    {
        if constexpr (everyStep)
            return MyIIRFilterLanes::BiquadLanes<float> { f.b0, f.b1, f.b2, f.a1, f.a2, f.x1[ch], f.x2[ch], f.y1[ch], f.y2[ch] };

        const auto ok = runs (f);
        return MyIIRFilterLanes::BiquadLanes<float> { f.b0, f.b1, f.b2, f.a1, f.a2, ok ? f.x1[ch] : 0.0f, ok ? f.x2[ch] : 0.0f,
                                                      ok ? f.y1[ch] : 0.0f, ok ? f.y2[ch] : 0.0f };
    };

    // The state comes by value: a reference would let the pass's filter states escape, and the
    // compiler would keep them in memory through the loop.
    const auto storeInto = [&runs] (MyIIRFilter2<float>& f, MyIIRFilterLanes::BiquadLanes<float> state)
    {
        if (! runs (f))
            return;

        f.x1[ch] = state.x1;  f.x2[ch] = state.x2;  f.y1[ch] = state.y1;  f.y2[ch] = state.y2;
        f.resetChannelUnlessFinite (ch);
    };

    const bool highPassRuns = everyStep || runs (resonantHighPass), lowPassRuns = everyStep || runs (analogLowPass);
    const bool boostRuns = everyStep || runs (boostLowPass), cutRuns = everyStep || runs (cutLowPass);
    const bool comboRuns = everyStep || runs (comboHighPass);
    const auto takesBands = everyStep || b.takesBands (processed);

    auto highPass = scalarOf (resonantHighPass), lowPass = scalarOf (analogLowPass);
    auto boostBand = scalarOf (boostLowPass), cutBand = scalarOf (cutLowPass), comboBand = scalarOf (comboHighPass);
    const auto highPassGain = resonantHighPass.outputGain, lowPassGain = analogLowPass.outputGain;

    /** Mid/side encode and input gain of frame i: the processed signal, and the one that passes. */
    const auto input = [&] (int i, float& gain, float& passing) noexcept
    {
        const auto l = channels[0][i], r = channels[1][i];
        const auto mid = l + r, side = l - r;
        auto signal = processed == 0 ? mid : side;
        passing = processed == 0 ? side : mid;

        if (b.gainApplies)
        {
            signal = b.gainClears ? 0.0f : signal * gain;
            gain += b.gainStep;
        }

        return signal;
    };

    FollowerPair meters (peakEnvelope, rmsEnvelope, 0, juce::jlimit (0, 2, meteredChannelCount (b.numInputs)));
    const auto metered = meters.count > 0;

    const auto meterFrame = [&meters, channels] (int i) noexcept { meters.stepFrame<2> (channels, i); };

    auto gain = b.startGain, kneeGain = b.startGain;
    constexpr int stretch = (int) std::tuple_size<decltype (kneeScratch)>::value;
    const Distortion2<float>::KneeLanes<Float4x2> knee (saturator);

    for (int start = 0; start < b.numSamples; start += stretch)
    {
        const auto end = juce::jmin (b.numSamples, start + stretch);

        if constexpr (analog)
        {
            float passing;

            for (int i = start; i < end; ++i)
                kneeScratch[(size_t) (i - start)] = input (i, kneeGain, passing);

            for (int j = 0; j < end - start; j += 8)
            {
                const auto count = juce::jmin (8, end - start - j);
                knee (Float4x2::loadPartial (kneeScratch.data() + j, count)).storePartial (kneeScratch.data() + j, count);
            }
        }

        const auto frameAt = [&] (int i) noexcept
        {
            const auto dryLeft = channels[0][i], dryRight = channels[1][i];
            float passing;
            auto x = input (i, gain, passing);

            if constexpr (mode == Mode::classic)
            {
                if constexpr (analog)
                {
                    const auto saturated = kneeScratch[(size_t) (i - start)];
                    const auto band = lowPassRuns ? lowPass.step (saturated) * lowPassGain : saturated;

                    if (takesBands)
                        x = x + band;
                }

                if (highPassRuns)
                    x = highPass.step (x) * highPassGain;
            }
            else
            {
                auto boost = analog ? kneeScratch[(size_t) (i - start)] : x;
                auto cut = boost;

                if (boostRuns)
                    boost = boostBand.onePoleLowPassStep (boost);

                if (cutRuns)
                    cut = cutBand.onePoleLowPassStep (cut);

                if constexpr (mode == Mode::combo)
                    if (comboRuns)
                        boost = comboBand.onePoleHighPassStep (boost);

                if (takesBands && b.addsBoost)
                    x = x + boost * b.boostGain;

                if (takesBands && b.addsCut)
                    x = x + cut * b.cutGain;
            }

            const auto mid = processed == 0 ? x : passing, side = processed == 0 ? passing : x;
            auto left = (mid + side) * 0.5f, right = (mid - side) * 0.5f;

            if (b.mixesDry)
            {
                left = (b.wetIsSilent ? 0.0f : left * b.mix) + dryLeft * b.dryLevel;
                right = (b.wetIsSilent ? 0.0f : right * b.mix) + dryRight * b.dryLevel;
            }

            channels[0][i] = left;
            channels[1][i] = right;
        };

        // Before the meters' lag has passed, the frames are only computed.
        const auto firstMetered = metered ? juce::jlimit (start, end, meterLag) : end;

        for (int i = start; i < firstMetered; ++i)
            frameAt (i);

        for (int i = firstMetered; i < end; ++i)
        {
            frameAt (i);
            meterFrame (i - meterLag);
        }
    }

    if (metered)
        for (int i = juce::jmax (0, b.numSamples - meterLag); i < b.numSamples; ++i)
            meterFrame (i);

    storeInto (resonantHighPass, highPass);
    storeInto (analogLowPass, lowPass);
    storeInto (boostLowPass, boostBand);
    storeInto (cutLowPass, cutBand);
    storeInto (comboHighPass, comboBand);

    if (metered)
        meters.storeInto (peakEnvelope, rmsEnvelope);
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

int Vendrake3AudioProcessor::meteredChannelCount (int numChannels) const noexcept
{
    // Only the channels that both followers hold state for.
    return std::min ({ numChannels, peakEnvelope.numChannels, rmsEnvelope.numChannels,
                       (int) peakEnvelope.levels.size(), (int) peakEnvelope.releaseNow.size(),
                       (int) rmsEnvelope.levels.size() });
}

template <typename SampleType>
void Vendrake3AudioProcessor::updateMeters (const juce::AudioBuffer<SampleType>& buffer, int numChannels) noexcept
{
    const auto metered = meteredChannelCount (numChannels);
    const auto* const* channels = buffer.getArrayOfReadPointers();

    for (int first = 0; first < metered; first += 2)
    {
        const auto count = juce::jmin (2, metered - first);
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

    publishMeters (numChannels);
}

void Vendrake3AudioProcessor::publishMeters (int numChannels) noexcept
{
    const auto metered = meteredChannelCount (numChannels);

    for (int ch = 0; ch < metered; ++ch)
    {
        peakEnvelope.resetChannelUnlessFinite ((size_t) ch);
        rmsEnvelope.resetChannelUnlessFinite ((size_t) ch);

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

    for (auto* filter : { &resonantHighPass, &boostLowPass, &cutLowPass, &comboHighPass })
        filter->channelIndex = selection;

    saturator.channelIndex = selection;
    analogLowPass.channelIndex = selection;
}

void Vendrake3AudioProcessor::setBoost (double decibels)
{
    boostDb = decibels;
    retune();
}

void Vendrake3AudioProcessor::set_Frequency_updated (double frequency)
{
    frequencyHz = frequency;
    retune();
}

void Vendrake3AudioProcessor::setGainAndFreq()
{
    retune();
}

void Vendrake3AudioProcessor::retune()
{
    retuneRequested.store (true);

    while (retuneRequested.load())
    {
        if (retuning.test_and_set (std::memory_order_acquire))
            return;

        retuneRequested.store (false);
        const auto tuning = BoostTuning::compute (boostDb.load(), frequencyHz.load(), tuningSampleRate.load());

        // Odd from here until every filter holds this tuning; a tuning left unfinished stays odd,
        // so no block takes part of it.
        if ((tuningSequence.load (std::memory_order_relaxed) & 1) == 0)
            tuningSequence.fetch_add (1, std::memory_order_acq_rel);

        if (applyTuning (tuning))
            tuningSequence.fetch_add (1, std::memory_order_release);
        else
            retuneRequested.store (true);   // finished at the next block start or parameter change

        retuning.clear (std::memory_order_release);

        if ((tuningSequence.load (std::memory_order_relaxed) & 1) != 0)
            return;
    }
}

bool Vendrake3AudioProcessor::applyTuning (const BoostTuning& t)
{
    // Each filter's coefficient lock is tried, never waited for: a display may be reading that
    // filter's sets. A filter that is busy is left for the next try, which writes every filter
    // again with the latest values.
    auto done = resonantHighPass.tryChangeCoefficients ([&t] (MyIIRCoefficients& running, MyIIRCoefficients& oversampled)
    {
        for (auto* set : { &running, &oversampled })
        {
            set->Q = t.resonanceQ;

            if (! set->setFrequencyGuarded (t.highPass.requestedHz))
                set->calculateCoeff();
        }
    });

    const auto retuneTo = [] (MyIIRFilter2<float>& filter, float hz)
    {
        return filter.tryChangeCoefficients ([hz] (MyIIRCoefficients& running, MyIIRCoefficients& oversampled)
        {
            running.setFrequencyGuarded (hz);
            oversampled.setFrequencyGuarded (hz);
        });
    };

    done = retuneTo (comboHighPass, t.comboHighPass.requestedHz) && done;
    done = retuneTo (analogLowPass, t.analogLowPass.requestedHz) && done;

    boostGain.store (t.boostGain, std::memory_order_release);
    boostCorner = t.boostCorner;
    done = retuneTo (boostLowPass, t.boostLowPass.requestedHz) && done;

    cutGain.store (t.cutGain, std::memory_order_release);
    cutCorner = t.cutCorner;
    done = retuneTo (cutLowPass, t.cutLowPass.requestedHz) && done;

    return done;
}

//==============================================================================
Vendrake3AudioProcessor::SessionValues Vendrake3AudioProcessor::getSessionValues() const
{
    return { editorWidth.load(), editorHeight.load(), lastPresetName.get(), notesTitle.get(), notesText.get() };
}

void Vendrake3AudioProcessor::writeSessionChildren (juce::ValueTree& state, const SessionValues& values)
{
    auto editor = getOrAppendChild (state, editorType);
    editor.setProperty (MyPresetTags::editorWidth, values.width, nullptr);
    editor.setProperty (MyPresetTags::editorHeight, values.height, nullptr);

    getOrAppendChild (state, lastPresetType).setProperty (MyPresetTags::lastPresetName, values.presetName, nullptr);

    auto description = getOrAppendChild (state, descriptionType);
    description.setProperty (MyPresetTags::notesTitle, values.title, nullptr);
    description.setProperty (MyPresetTags::notesText, values.text, nullptr);
}

void Vendrake3AudioProcessor::writePendingSessionChildren()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const std::lock_guard<std::mutex> lock (stateLock);

    if (pendingSession.has_value())
        writeSessionChildren (valueTreeState.state, *pendingSession);

    pendingSession.reset();
}

void Vendrake3AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto values = getSessionValues();

    {
        const std::lock_guard<std::mutex> lock (stateLock);

        // copyState flushes the parameter values into the copy first, so a save right after a
        // change holds the new value. The session children go into the copy, never into the live
        // tree from a host thread.
        auto snapshot = valueTreeState.copyState();
        writeSessionChildren (snapshot, values);

        juce::MemoryOutputStream stream (destData, false);
        snapshot.writeToStream (stream);

        pendingSession = values;
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
        writePendingSessionChildren();
    else
        sessionWriter.triggerAsyncUpdate();
}

void Vendrake3AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto numBytes = (size_t) juce::jmax (0, sizeInBytes);

    // A chunk that the framework's reader could not take safely counts as one that does not parse.
    if (! StateChunk::isSound (data, numBytes))
        return;

    auto tree = juce::ValueTree::readFromData (data, numBytes);

    // A foreign tree would disconnect every parameter from its value, so it counts as unreadable.
    if (! tree.isValid() || ! tree.hasType (parametersType))
        return;

    // A value that is no finite number leaves its parameter as it is.
    for (auto child : tree)
    {
        const auto id = child.getProperty (MyPresetTags::id).toString();
        auto* current = id.isNotEmpty() ? valueTreeState.getRawParameterValue (id) : nullptr;

        if (current != nullptr && child.hasProperty (MyPresetTags::value) && ! StateChunk::isUsableValue (child.getProperty (MyPresetTags::value)))
            child.setProperty (MyPresetTags::value, (double) current->load(), nullptr);
    }

    {
        const std::lock_guard<std::mutex> lock (stateLock);
        pendingSession.reset();
        valueTreeState.replaceState (tree);
    }

    const auto editor = tree.getChildWithName (editorType);

    if (editor.isValid())
    {
        editorWidth = (int) editor.getProperty (MyPresetTags::editorWidth, 900);
        editorHeight = (int) editor.getProperty (MyPresetTags::editorHeight, 500);

        if (juce::MessageManager::existsAndIsCurrentThread())
            resizeActiveEditor();
        else
            editorResizer.triggerAsyncUpdate();
    }

    const auto lastPreset = tree.getChildWithName (lastPresetType);

    if (lastPreset.isValid())
        lastPresetName = lastPreset.getProperty (MyPresetTags::lastPresetName, juce::String()).toString();

    const auto description = tree.getChildWithName (descriptionType);

    if (description.isValid())
    {
        notesTitle = description.getProperty (MyPresetTags::notesTitle, juce::String()).toString();
        notesText = description.getProperty (MyPresetTags::notesText, juce::String()).toString();
    }
}

void Vendrake3AudioProcessor::resizeActiveEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* editor = getActiveEditor();

    if (editor == nullptr)
        return;

    const auto width = editorWidth.load(), height = editorHeight.load();

    // A state saved before any editor was opened holds 0 x 0, which would shrink the window away.
    if (const auto* limits = editor->getConstrainer())
        if (width < limits->getMinimumWidth() || width > limits->getMaximumWidth()
            || height < limits->getMinimumHeight() || height > limits->getMaximumHeight())
            return;

    editor->setBounds (editor->getX(), editor->getY(), width, height);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vendrake3AudioProcessor();
}
