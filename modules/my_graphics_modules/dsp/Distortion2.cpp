template <typename SampleType>
void Distortion2<SampleType>::processKnee (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    if (context.isBypassed)
        return;   // replacing context: the output block is the input block

    auto& block = context.getOutputBlock();
    const auto selected = channelIndex.load (std::memory_order_relaxed);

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

    const auto tanhFromExp = [one] (L e2) { return (e2 - one) / (e2 + one); };

    // Four consecutive samples at a time; the short tail goes through the same lanes, so a
    // sample's result does not depend on where it falls in the block.
    for (size_t i = 0; i < numSamples; i += 4)
    {
        const auto count = (int) juce::jmin ((size_t) 4, numSamples - i);
        auto v = gainIn * L::loadPartial (samples + i, count) * gainDrive;

        const auto above = greaterThan (v, posThreshold);

        if (anyOf (above))
        {
            const auto d = (v - posThreshold) * posSlope;
            const auto saturated = greaterThan (d, four);
            const auto curved = maskAndNot (above, saturated);
            const auto t = select (saturated, one, tanhFromExp (expLanes (select (curved, two * d, zero))));
            v = select (above, posThreshold + t * posRange, v);
        }

        const auto below = lessThan (v, minusNegThreshold);

        if (anyOf (below))
        {
            const auto e = (v + negThreshold) * negSlope;
            const auto saturated = lessThan (e, minusFour);
            const auto curved = maskAndNot (below, saturated);
            const auto t = select (saturated, minusOne, tanhFromExp (expLanes (select (curved, two * e, zero))));
            v = select (below, t * negRange - negThreshold, v);
        }

        (v * gainOut * gainPost).storePartial (samples + i, count);
    }
}

template class Distortion2<float>;
