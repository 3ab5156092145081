// The per-block signal chain: the block's settings, the extra outputs, and the passes over each
// channel pair (runPair) or the mid/side pair (runMidSide) with every per-sample step fused.

#include "SignalChainLanes.h"

using ProcessorLanes::FollowerPair;
using ProcessorLanes::meterLag;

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
