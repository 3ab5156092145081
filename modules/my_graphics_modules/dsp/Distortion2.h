#pragma once

/**
    Soft-knee saturator: linear up to each half's threshold, then a tanh-shaped bend that
    approaches threshold + range.

    Per sample x of a selected channel, in single precision:
        v = inputGain × x × drive;
        above positiveThreshold:  v = positiveThreshold + tanh (d) × positiveRange,
                                  d = (v − positiveThreshold) × positiveSlope (tanh taken as 1 for d > 4);
        below −negativeThreshold: v = tanh (e) × negativeRange − negativeThreshold,
                                  e = (v + negativeThreshold) × negativeSlope (−1 for e < −4);
        output = v × outputGain × postGain,
    with tanh (d) evaluated as (e^2d − 1) / (e^2d + 1). The exponentials of four samples are
    computed at once (MyFloatLanes::expLanes, within a few ulp of expf).

    Threads: the settings are set before processing; channelIndex may change from any thread.
*/
template <typename SampleType>
class Distortion2
{
public:
    static_assert (std::is_same<SampleType, float>::value, "the knee works in single precision");

    Distortion2() = default;

    /** Saturates the selected channels of the block in place; a bypassed context is left as it is. */
    void processKnee (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    /** The same with the channel selection given (-1 every channel), for an owner that reads its
        own channel setting once per block. */
    void processKnee (const juce::dsp::ProcessContextReplacing<SampleType>& context, int channelSelection) noexcept;

    std::atomic<int> channelIndex { -1 };   // -1 every channel, otherwise only that channel

    SampleType positiveThreshold = 0.5f;
    SampleType positiveSlope = 2.0f;        // 1 / (1 − positiveThreshold)
    SampleType positiveRange = 0.5f;        // 1 − positiveThreshold
    SampleType negativeThreshold = 0.5f;
    SampleType negativeSlope = 2.0f;
    SampleType negativeRange = 0.5f;
    SampleType inputGain = 1.0f;
    SampleType postGain = 1.0f;
    SampleType outputGain = 1.0f;
    SampleType drive = 1.0f;

private:
    void processChannel (SampleType* samples, size_t numSamples) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (Distortion2)
};
