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
    using L = MyFloatLanes::Float4;
    const KneeLanes<L> knee (*this);

    // Four consecutive samples at a time; the short tail goes through the same lanes, so a
    // sample's result does not depend on where it falls in the block.
    for (size_t i = 0; i < numSamples; i += 4)
    {
        const auto count = (int) juce::jmin ((size_t) 4, numSamples - i);
        knee (L::loadPartial (samples + i, count)).storePartial (samples + i, count);
    }
}

template class Distortion2<float>;
