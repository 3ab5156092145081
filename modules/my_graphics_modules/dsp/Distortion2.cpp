template <typename SampleType>
void Distortion2<SampleType>::processKnee (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    processKnee (context, channelIndex.load (std::memory_order_relaxed));
}

template <typename SampleType>
void Distortion2<SampleType>::processKnee (const juce::dsp::ProcessContextReplacing<SampleType>& context, int selected) noexcept
{
    if (context.isBypassed)
        return;   // replacing context: the output block is the input block

    auto& block = context.getOutputBlock();

    if (block.getNumSamples() == 0)
        return;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        if (selected == -1 || selected == (int) ch)
            processChannel (block.getChannelPointer (ch), block.getNumSamples());
}

template <typename SampleType>
void Distortion2<SampleType>::processChannel (SampleType* samples, size_t numSamples) const noexcept
{
    using namespace MyFloatLanes;
    using L = Float4;

    const auto k = [] (float c) { return L::broadcast (c); };

    const auto gainIn = k (inputGain), gainDrive = k (drive), gainOut = k (outputGain), gainPost = k (postGain);
    const auto posThreshold = k (positiveThreshold), posSlope = k (positiveSlope), posRange = k (positiveRange);
    const auto negThreshold = k (negativeThreshold), negSlope = k (negativeSlope), negRange = k (negativeRange);
    const auto minusNegThreshold = k (-negativeThreshold);
    const auto zero = k (0.0f), one = k (1.0f), minusOne = k (-1.0f), two = k (2.0f), four = k (4.0f), minusFour = k (-4.0f);

    const auto tanhOf = [one] (L argument)
    {
        const auto e2 = expLanes (argument);
        return (e2 - one) / (e2 + one);
    };

    // The lower half on its own, for a lane that the upper half has moved below the lower
    // threshold (possible only with thresholds or ranges below zero).
    const auto lowerHalf = [&] (L v)
    {
        const auto e = (v + negThreshold) * negSlope;
        const auto saturated = lessThan (e, minusFour);
        return select (saturated, minusOne, tanhOf (select (saturated, zero, two * e))) * negRange - negThreshold;
    };

    const auto knee = [&] (L x)
    {
        const auto v = gainIn * x * gainDrive;
        const auto above = greaterThan (v, posThreshold);
        const auto below = maskAndNot (lessThan (v, minusNegThreshold), above);

        if (! anyOf (maskOr (above, below)))
            return v * gainOut * gainPost;

        // A lane is in one half at most, so one exponential serves both: of 2d above the knee,
        // of 2e below it.
        const auto d = (v - posThreshold) * posSlope;
        const auto e = (v + negThreshold) * negSlope;
        const auto aboveSaturated = greaterThan (d, four);
        const auto belowSaturated = lessThan (e, minusFour);
        const auto t = tanhOf (select (maskAndNot (above, aboveSaturated), two * d,
                                       select (maskAndNot (below, belowSaturated), two * e, zero)));

        const auto upper = select (above, posThreshold + select (aboveSaturated, one, t) * posRange, v);
        auto result = select (below, select (belowSaturated, minusOne, t) * negRange - negThreshold, upper);

        const auto late = maskAnd (above, lessThan (upper, minusNegThreshold));

        if (anyOf (late))
            result = select (late, lowerHalf (upper), result);

        return result * gainOut * gainPost;
    };

    // Four consecutive samples at a time; the short tail goes through the same lanes, so a
    // sample's result does not depend on where it falls in the block.
    for (size_t i = 0; i < numSamples; i += 4)
    {
        const auto count = (int) juce::jmin ((size_t) 4, numSamples - i);
        knee (L::loadPartial (samples + i, count)).storePartial (samples + i, count);
    }
}

template class Distortion2<float>;
