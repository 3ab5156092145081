#pragma once

// The signal chain's block choices (mode, channel configuration) and its building blocks in SIMD
// lanes: a channel pair's filters and meter followers side by side, each lane doing the float
// operations of its channel alone. For the passes in SignalChain.cpp and the meters in
// SignalChainMeters.cpp.

#include "PluginProcessor.h"

namespace ProcessorStages
{
    inline int channelSelectionFor (ChannelConfiguration configuration) noexcept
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
    inline Mode modeFor (int index) noexcept
    {
        return index == (int) Mode::classic ? Mode::classic
             : index == (int) Mode::combo   ? Mode::combo
                                            : Mode::passive;
    }

    inline ChannelConfiguration configurationFor (int index) noexcept
    {
        return index == (int) ChannelConfiguration::mid  ? ChannelConfiguration::mid
             : index == (int) ChannelConfiguration::side ? ChannelConfiguration::side
                                                         : ChannelConfiguration::stereo;
    }
}

//==============================================================================
namespace ProcessorLanes
{
    using L = MyFloatLanes::Float4;
    using Mask = L::Mask;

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

    inline void followPair (FollowerPair& f, const double* const* channels, int numSamples) noexcept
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

    inline Mask maskOf (bool lane0, bool lane1) noexcept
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
