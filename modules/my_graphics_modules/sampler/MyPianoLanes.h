#pragma once

/**
    Helpers of the piano voices' renders, which run up to four voices side by side in the lanes of
    MyFloatLanes::Float4 (or one voice in plain float) with the float operations of one voice
    alone in each lane.
*/
namespace MyPianoLanes
{
    /** Per-lane values as lanes of L: the first value for plain float, four for Float4. */
    template <typename L>
    L lanesOf (const float* values) noexcept
    {
        if constexpr (std::is_same<L, float>::value)
            return values[0];
        else
            return L::load (values);
    }

    /** Per-lane values just written one by one: built from the scalars, since a wide load right
        after narrow stores to the same place stalls. */
    template <typename L>
    L lanesOfScalars (const float* values) noexcept
    {
        if constexpr (std::is_same<L, float>::value)
            return values[0];
       #if MY_FLOAT_LANES_SSE2
        else if constexpr (std::is_same<L, MyFloatLanes::Float4Sse2>::value)
            return { _mm_setr_ps (values[0], values[1], values[2], values[3]) };
       #endif
        else
            return L::load (values);
    }

    template <typename L>
    void storeLanes (L v, float* values) noexcept
    {
        if constexpr (std::is_same<L, float>::value)
            values[0] = v;
        else
            v.store (values);
    }

    /** One biquad of up to four voices, one channel: float set and state per lane, the
        engine's biquad step followed by the filter's output gain. */
    template <typename L>
    struct Biquad : MyIIRFilterLanes::BiquadLanes<L>
    {
        L gain;

        forcedinline L step (L x) noexcept
        {
            return MyIIRFilterLanes::BiquadLanes<L>::step (x) * gain;
        }
    };

    /** Reads the float sets of filter f of the voices and the state of one channel into lanes,
        and writes the state back. */
    template <typename L, int N, typename VoiceType>
    struct FilterLanes
    {
        FilterLanes (VoiceType* const* v, int f, size_t channel) noexcept : voices (v), index (f), ch (channel)
        {
            float c[7][4] = {};

            for (int k = 0; k < N; ++k)
            {
                const auto& flt = voices[k]->filters[index];
                c[0][k] = flt.b0; c[1][k] = flt.b1; c[2][k] = flt.b2; c[3][k] = flt.a1; c[4][k] = flt.a2;
                c[5][k] = flt.outputGain;
            }

            float s[4][4] = {};

            for (int k = 0; k < N; ++k)
            {
                const auto& flt = voices[k]->filters[index];
                s[0][k] = flt.x1[ch]; s[1][k] = flt.x2[ch]; s[2][k] = flt.y1[ch]; s[3][k] = flt.y2[ch];
            }

            q = { { lanesOf<L> (c[0]), lanesOf<L> (c[1]), lanesOf<L> (c[2]), lanesOf<L> (c[3]), lanesOf<L> (c[4]),
                    lanesOf<L> (s[0]), lanesOf<L> (s[1]), lanesOf<L> (s[2]), lanesOf<L> (s[3]) },
                  lanesOf<L> (c[5]) };
        }

        void storeState() const noexcept
        {
            float s[4][4];
            storeLanes (q.x1, s[0]); storeLanes (q.x2, s[1]); storeLanes (q.y1, s[2]); storeLanes (q.y2, s[3]);

            for (int k = 0; k < N; ++k)
            {
                auto& flt = voices[k]->filters[index];
                flt.x1[ch] = s[0][k]; flt.x2[ch] = s[1][k]; flt.y1[ch] = s[2][k]; flt.y2[ch] = s[3][k];
            }
        }

        VoiceType* const* voices;
        int index;
        size_t ch;
        Biquad<L> q;
    };


    /** A one-pole low-pass y = b0 x − a1 y1 of up to four voices, one channel. */
    template <typename L>
    struct OnePole
    {
        L b0, a1, y1;

        forcedinline L step (L x) noexcept
        {
            const auto y = b0 * x - a1 * y1;
            y1 = y;
            return y;
        }
    };

    /** Per-lane flags as a lane mask (lanes past N are off). */
    template <typename L, int N>
    auto maskOf (const bool* flags) noexcept
    {
        float on[4] = {}, off[4] = {};

        for (int k = 0; k < N; ++k)
            on[k] = flags[k] ? 1.0f : 0.0f;

        return MyFloatLanes::lessThan (lanesOf<L> (off), lanesOf<L> (on));
    }

    template <typename L>
    L broadcast (float c) noexcept
    {
        if constexpr (std::is_same<L, float>::value)
            return c;
        else
            return L::broadcast (c);
    }
}
