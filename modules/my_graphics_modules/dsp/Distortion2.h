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

    /** The knee on lanes of L (MyFloatLanes::Float4), each lane on its own, for an owner that runs
        it as one step of its own per-sample loop; the settings are taken when it is built. */
    template <typename L>
    struct KneeLanes
    {
        explicit KneeLanes (const Distortion2& d) noexcept
            : gainIn (k (d.inputGain)), gainDrive (k (d.drive)), gainOut (k (d.outputGain)), gainPost (k (d.postGain)),
              posThreshold (k (d.positiveThreshold)), posSlope (k (d.positiveSlope)), posRange (k (d.positiveRange)),
              negThreshold (k (d.negativeThreshold)), negSlope (k (d.negativeSlope)), negRange (k (d.negativeRange)),
              minusNegThreshold (k (-d.negativeThreshold))
        {}

        forcedinline L operator() (L x) const noexcept
        {
            using namespace MyFloatLanes;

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
        }

    private:
        static L k (float c) noexcept       { return L::broadcast (c); }

        L tanhOf (L argument) const noexcept
        {
            const auto e2 = MyFloatLanes::expLanes (argument);
            return (e2 - one) / (e2 + one);
        }

        /** The lower half on its own, for a lane that the upper half has moved below the lower
            threshold (possible only with thresholds or ranges below zero). */
        L lowerHalf (L v) const noexcept
        {
            using namespace MyFloatLanes;
            const auto e = (v + negThreshold) * negSlope;
            const auto saturated = lessThan (e, minusFour);
            return select (saturated, minusOne, tanhOf (select (saturated, zero, two * e))) * negRange - negThreshold;
        }

        L gainIn, gainDrive, gainOut, gainPost;
        L posThreshold, posSlope, posRange, negThreshold, negSlope, negRange, minusNegThreshold;
        L zero { k (0.0f) }, one { k (1.0f) }, minusOne { k (-1.0f) }, two { k (2.0f) }, four { k (4.0f) }, minusFour { k (-4.0f) };
    };

private:
    void processChannel (SampleType* samples, size_t numSamples) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (Distortion2)
};
