#pragma once

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define MY_FLOAT_LANES_SSE2 1
#else
 #define MY_FLOAT_LANES_SSE2 0
#endif

/**
    Four single-precision lanes that run the same float operations side by side, so that several
    channels (or several samples) of a recursive filter or follower cost one channel's latency.

    Every operation is the plain IEEE single-precision operation of each lane, with nothing fused:
    code written as a template over the lane type gives bit-identical results for `float` and for
    the lane types. `MyFloatLanes::Float4` is the SSE2 version where the target has SSE2 and the
    portable `MyFloatLanes::Float4Portable` elsewhere; both are always declared where they can be.
*/
namespace MyFloatLanes
{
    //==============================================================================
    // Scalar overloads, so that templates over the lane type also accept plain float.
    inline bool lessThan (float a, float b) noexcept                   { return a < b; }
    inline bool greaterThan (float a, float b) noexcept                { return a > b; }
    inline bool lessOrEqual (float a, float b) noexcept                { return a <= b; }
    inline bool maskAnd (bool a, bool b) noexcept                      { return a && b; }
    inline bool maskAndNot (bool a, bool b) noexcept                   { return a && ! b; }
    inline bool maskOr (bool a, bool b) noexcept                       { return a || b; }
    inline bool anyOf (bool m) noexcept                                { return m; }
    inline float select (bool m, float ifTrue, float ifFalse) noexcept { return m ? ifTrue : ifFalse; }

    // Same operand order as the SSE2 instructions, so a NaN behaves the same way in every lane type.
    inline float minOf (float a, float b) noexcept                     { return a < b ? a : b; }
    inline float maxOf (float a, float b) noexcept                     { return a > b ? a : b; }

    inline float absOf (float a) noexcept                              { return std::abs (a); }
    inline float roundToIntegral (float a) noexcept                    { return std::nearbyint (a); }

    /** p × 2^n for an integral n in -126..127. */
    inline float scaleByPowerOfTwo (float p, float n) noexcept
    {
        const auto bits = (uint32_t) ((int32_t) n + 127) << 23;
        float scale;
        std::memcpy (&scale, &bits, sizeof (scale));
        return p * scale;
    }

    //==============================================================================
    /** Portable four-lane type: each operation is the scalar operation applied lane by lane. */
    struct Float4Portable
    {
        struct Mask { bool lane[4]; };

        float lane[4];

        static Float4Portable broadcast (float v) noexcept     { return { { v, v, v, v } }; }

        static Float4Portable load (const float* p) noexcept   { return { { p[0], p[1], p[2], p[3] } }; }
        void store (float* p) const noexcept                   { for (int i = 0; i < 4; ++i) p[i] = lane[i]; }

        /** The first n lanes from p, the rest 0 (n in 0..4). */
        static Float4Portable loadPartial (const float* p, int n) noexcept
        {
            Float4Portable r { { 0.0f, 0.0f, 0.0f, 0.0f } };
            for (int i = 0; i < n; ++i)
                r.lane[i] = p[i];
            return r;
        }

        void storePartial (float* p, int n) const noexcept     { for (int i = 0; i < n; ++i) p[i] = lane[i]; }

        /** Lanes 0 and 1 from p, the rest 0. */
        static Float4Portable loadLowPair (const float* p) noexcept  { return { { p[0], p[1], 0.0f, 0.0f } }; }

        /** (a, b, 0, 0). */
        static Float4Portable pair (float a, float b) noexcept       { return { { a, b, 0.0f, 0.0f } }; }

        /** Lane k = channels[k][index] for the first N lanes, the rest 0. */
        template <int N>
        static Float4Portable gather (const float* const* channels, size_t index) noexcept
        {
            Float4Portable r { { 0.0f, 0.0f, 0.0f, 0.0f } };
            for (int k = 0; k < N; ++k)
                r.lane[k] = channels[k][index];
            return r;
        }

        template <int N>
        void scatter (float* const* channels, size_t index) const noexcept
        {
            for (int k = 0; k < N; ++k)
                channels[k][index] = lane[k];
        }

        float get (int k) const noexcept                       { return lane[k]; }

        /** Lane by lane fn (a, b), into lanes of Float4Portable or of a Mask. */
        template <typename Result = Float4Portable, typename Fn>
        static Result zip (Float4Portable a, Float4Portable b, Fn&& fn) noexcept
        {
            Result r;
            for (int i = 0; i < 4; ++i)
                r.lane[i] = fn (a.lane[i], b.lane[i]);
            return r;
        }
    };

    inline Float4Portable operator+ (Float4Portable a, Float4Portable b) noexcept { return Float4Portable::zip (a, b, [] (float x, float y) { return x + y; }); }
    inline Float4Portable operator- (Float4Portable a, Float4Portable b) noexcept { return Float4Portable::zip (a, b, [] (float x, float y) { return x - y; }); }
    inline Float4Portable operator* (Float4Portable a, Float4Portable b) noexcept { return Float4Portable::zip (a, b, [] (float x, float y) { return x * y; }); }
    inline Float4Portable operator/ (Float4Portable a, Float4Portable b) noexcept { return Float4Portable::zip (a, b, [] (float x, float y) { return x / y; }); }
    inline Float4Portable minOf (Float4Portable a, Float4Portable b) noexcept     { return Float4Portable::zip (a, b, [] (float x, float y) { return minOf (x, y); }); }
    inline Float4Portable maxOf (Float4Portable a, Float4Portable b) noexcept     { return Float4Portable::zip (a, b, [] (float x, float y) { return maxOf (x, y); }); }

    inline Float4Portable::Mask lessThan (Float4Portable a, Float4Portable b) noexcept    { return Float4Portable::zip<Float4Portable::Mask> (a, b, [] (float x, float y) { return x < y; }); }
    inline Float4Portable::Mask greaterThan (Float4Portable a, Float4Portable b) noexcept { return Float4Portable::zip<Float4Portable::Mask> (a, b, [] (float x, float y) { return x > y; }); }
    inline Float4Portable::Mask lessOrEqual (Float4Portable a, Float4Portable b) noexcept { return Float4Portable::zip<Float4Portable::Mask> (a, b, [] (float x, float y) { return x <= y; }); }

    inline Float4Portable::Mask maskAnd (Float4Portable::Mask a, Float4Portable::Mask b) noexcept
    {
        return { { a.lane[0] && b.lane[0], a.lane[1] && b.lane[1], a.lane[2] && b.lane[2], a.lane[3] && b.lane[3] } };
    }

    inline Float4Portable::Mask maskAndNot (Float4Portable::Mask a, Float4Portable::Mask b) noexcept
    {
        return { { a.lane[0] && ! b.lane[0], a.lane[1] && ! b.lane[1], a.lane[2] && ! b.lane[2], a.lane[3] && ! b.lane[3] } };
    }

    inline Float4Portable::Mask maskOr (Float4Portable::Mask a, Float4Portable::Mask b) noexcept
    {
        return { { a.lane[0] || b.lane[0], a.lane[1] || b.lane[1], a.lane[2] || b.lane[2], a.lane[3] || b.lane[3] } };
    }

    inline bool anyOf (Float4Portable::Mask m) noexcept
    {
        return m.lane[0] || m.lane[1] || m.lane[2] || m.lane[3];
    }

    inline Float4Portable select (Float4Portable::Mask m, Float4Portable ifTrue, Float4Portable ifFalse) noexcept
    {
        Float4Portable r;
        for (int i = 0; i < 4; ++i)
            r.lane[i] = m.lane[i] ? ifTrue.lane[i] : ifFalse.lane[i];
        return r;
    }

    inline Float4Portable absOf (Float4Portable a) noexcept
    {
        return Float4Portable::zip (a, a, [] (float x, float) { return absOf (x); });
    }

    /** Lanes 0 and 1 of a, then lanes 0 and 1 of b. */
    inline Float4Portable lowHalves (Float4Portable a, Float4Portable b) noexcept
    {
        return { { a.lane[0], a.lane[1], b.lane[0], b.lane[1] } };
    }

    inline Float4Portable roundToIntegral (Float4Portable a) noexcept
    {
        return Float4Portable::zip (a, a, [] (float x, float) { return roundToIntegral (x); });
    }

    inline Float4Portable scaleByPowerOfTwo (Float4Portable p, Float4Portable n) noexcept
    {
        return Float4Portable::zip (p, n, [] (float x, float e) { return scaleByPowerOfTwo (x, e); });
    }

   #if MY_FLOAT_LANES_SSE2
    //==============================================================================
    /** Four lanes in one SSE2 register. */
    struct Float4Sse2
    {
        struct Mask { __m128 bits; };

        __m128 v;

        static Float4Sse2 broadcast (float x) noexcept         { return { _mm_set1_ps (x) }; }

        static Float4Sse2 load (const float* p) noexcept       { return { _mm_loadu_ps (p) }; }
        void store (float* p) const noexcept                   { _mm_storeu_ps (p, v); }

        static Float4Sse2 loadPartial (const float* p, int n) noexcept
        {
            if (n >= 4)
                return load (p);

            alignas (16) float tmp[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
            for (int i = 0; i < n; ++i)
                tmp[i] = p[i];
            return { _mm_load_ps (tmp) };
        }

        /** (a, b, 0, 0), built in registers (no round trip through memory). */
        static Float4Sse2 pair (float a, float b) noexcept     { return { _mm_unpacklo_ps (_mm_set_ss (a), _mm_set_ss (b)) }; }

        /** Lanes 0 and 1 from p, the rest 0 (one eight-byte load). */
        static Float4Sse2 loadLowPair (const float* p) noexcept
        {
            return { _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p))) };
        }

        void storePartial (float* p, int n) const noexcept
        {
            if (n >= 4)
                return store (p);

            alignas (16) float tmp[4];
            _mm_store_ps (tmp, v);
            for (int i = 0; i < n; ++i)
                p[i] = tmp[i];
        }

        template <int N>
        static Float4Sse2 gather (const float* const* channels, size_t index) noexcept
        {
            static_assert (N >= 1 && N <= 4, "one to four lanes");

            if constexpr (N == 1)
                return { _mm_load_ss (channels[0] + index) };
            else if constexpr (N == 2)
                return { _mm_unpacklo_ps (_mm_load_ss (channels[0] + index), _mm_load_ss (channels[1] + index)) };
            else if constexpr (N == 3)
                return { _mm_setr_ps (channels[0][index], channels[1][index], channels[2][index], 0.0f) };
            else
                return { _mm_setr_ps (channels[0][index], channels[1][index], channels[2][index], channels[3][index]) };
        }

        template <int N>
        void scatter (float* const* channels, size_t index) const noexcept
        {
            static_assert (N >= 1 && N <= 4, "one to four lanes");

            _mm_store_ss (channels[0] + index, v);

            if constexpr (N >= 2)
                _mm_store_ss (channels[1] + index, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
            if constexpr (N >= 3)
                _mm_store_ss (channels[2] + index, _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 2, 2, 2)));
            if constexpr (N >= 4)
                _mm_store_ss (channels[3] + index, _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3)));
        }

        float get (int k) const noexcept
        {
            alignas (16) float tmp[4];
            _mm_store_ps (tmp, v);
            return tmp[k];
        }
    };

    inline Float4Sse2 operator+ (Float4Sse2 a, Float4Sse2 b) noexcept   { return { _mm_add_ps (a.v, b.v) }; }
    inline Float4Sse2 operator- (Float4Sse2 a, Float4Sse2 b) noexcept   { return { _mm_sub_ps (a.v, b.v) }; }
    inline Float4Sse2 operator* (Float4Sse2 a, Float4Sse2 b) noexcept   { return { _mm_mul_ps (a.v, b.v) }; }
    inline Float4Sse2 operator/ (Float4Sse2 a, Float4Sse2 b) noexcept   { return { _mm_div_ps (a.v, b.v) }; }
    inline Float4Sse2 minOf (Float4Sse2 a, Float4Sse2 b) noexcept       { return { _mm_min_ps (a.v, b.v) }; }
    inline Float4Sse2 maxOf (Float4Sse2 a, Float4Sse2 b) noexcept       { return { _mm_max_ps (a.v, b.v) }; }

    inline Float4Sse2::Mask lessThan (Float4Sse2 a, Float4Sse2 b) noexcept    { return { _mm_cmplt_ps (a.v, b.v) }; }
    inline Float4Sse2::Mask greaterThan (Float4Sse2 a, Float4Sse2 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
    inline Float4Sse2::Mask lessOrEqual (Float4Sse2 a, Float4Sse2 b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }

    inline Float4Sse2::Mask maskAnd (Float4Sse2::Mask a, Float4Sse2::Mask b) noexcept    { return { _mm_and_ps (a.bits, b.bits) }; }
    inline Float4Sse2::Mask maskAndNot (Float4Sse2::Mask a, Float4Sse2::Mask b) noexcept { return { _mm_andnot_ps (b.bits, a.bits) }; }
    inline Float4Sse2::Mask maskOr (Float4Sse2::Mask a, Float4Sse2::Mask b) noexcept     { return { _mm_or_ps (a.bits, b.bits) }; }
    inline bool anyOf (Float4Sse2::Mask m) noexcept                                      { return _mm_movemask_ps (m.bits) != 0; }

    inline Float4Sse2 select (Float4Sse2::Mask m, Float4Sse2 ifTrue, Float4Sse2 ifFalse) noexcept
    {
        return { _mm_or_ps (_mm_and_ps (m.bits, ifTrue.v), _mm_andnot_ps (m.bits, ifFalse.v)) };
    }

    inline Float4Sse2 absOf (Float4Sse2 a) noexcept            { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }

    inline Float4Sse2 lowHalves (Float4Sse2 a, Float4Sse2 b) noexcept  { return { _mm_movelh_ps (a.v, b.v) }; }

    // Rounds with the current rounding mode (to nearest, ties to even, unless changed), as nearbyint.
    inline Float4Sse2 roundToIntegral (Float4Sse2 a) noexcept  { return { _mm_cvtepi32_ps (_mm_cvtps_epi32 (a.v)) }; }

    inline Float4Sse2 scaleByPowerOfTwo (Float4Sse2 p, Float4Sse2 n) noexcept
    {
        const auto biased = _mm_add_epi32 (_mm_cvtps_epi32 (n.v), _mm_set1_epi32 (127));
        return { _mm_mul_ps (p.v, _mm_castsi128_ps (_mm_slli_epi32 (biased, 23))) };
    }

    using Float4 = Float4Sse2;
   #else
    using Float4 = Float4Portable;
   #endif

    //==============================================================================
    /** Two values of a lane type L side by side, as one lane type of twice the width: each
        operation is L's, on the first half and then on the second. A long computation without
        state (the knee's exponential) written for this type puts two independent dependency
        chains next to each other in the instruction stream, so the processor keeps twice as many
        of its operations in flight as with L alone. */
    template <typename L>
    struct LanePairMask
    {
        typename L::Mask first, second;
    };

    template <typename L>
    struct LanePair
    {
        using Mask = LanePairMask<L>;

        L first, second;

        static LanePair broadcast (float v) noexcept            { const auto x = L::broadcast (v); return { x, x }; }
        static LanePair load (const float* p) noexcept          { return { L::load (p), L::load (p + 4) }; }
        void store (float* p) const noexcept                    { first.store (p); second.store (p + 4); }

        /** The first n values from p, the rest 0 (n in 0..8). */
        static LanePair loadPartial (const float* p, int n) noexcept
        {
            return { L::loadPartial (p, std::min (n, 4)), L::loadPartial (p + 4, std::max (0, n - 4)) };
        }

        void storePartial (float* p, int n) const noexcept
        {
            first.storePartial (p, std::min (n, 4));
            second.storePartial (p + 4, std::max (0, n - 4));
        }
    };

    template <typename L> LanePair<L> operator+ (LanePair<L> a, LanePair<L> b) noexcept   { return { a.first + b.first, a.second + b.second }; }
    template <typename L> LanePair<L> operator- (LanePair<L> a, LanePair<L> b) noexcept   { return { a.first - b.first, a.second - b.second }; }
    template <typename L> LanePair<L> operator* (LanePair<L> a, LanePair<L> b) noexcept   { return { a.first * b.first, a.second * b.second }; }
    template <typename L> LanePair<L> operator/ (LanePair<L> a, LanePair<L> b) noexcept   { return { a.first / b.first, a.second / b.second }; }
    template <typename L> LanePair<L> minOf (LanePair<L> a, LanePair<L> b) noexcept       { return { minOf (a.first, b.first), minOf (a.second, b.second) }; }
    template <typename L> LanePair<L> maxOf (LanePair<L> a, LanePair<L> b) noexcept       { return { maxOf (a.first, b.first), maxOf (a.second, b.second) }; }
    template <typename L> LanePair<L> absOf (LanePair<L> a) noexcept                      { return { absOf (a.first), absOf (a.second) }; }
    template <typename L> LanePair<L> roundToIntegral (LanePair<L> a) noexcept            { return { roundToIntegral (a.first), roundToIntegral (a.second) }; }

    template <typename L>
    LanePair<L> scaleByPowerOfTwo (LanePair<L> p, LanePair<L> n) noexcept
    {
        return { scaleByPowerOfTwo (p.first, n.first), scaleByPowerOfTwo (p.second, n.second) };
    }

    template <typename L> LanePairMask<L> lessThan (LanePair<L> a, LanePair<L> b) noexcept     { return { lessThan (a.first, b.first), lessThan (a.second, b.second) }; }
    template <typename L> LanePairMask<L> greaterThan (LanePair<L> a, LanePair<L> b) noexcept  { return { greaterThan (a.first, b.first), greaterThan (a.second, b.second) }; }
    template <typename L> LanePairMask<L> lessOrEqual (LanePair<L> a, LanePair<L> b) noexcept  { return { lessOrEqual (a.first, b.first), lessOrEqual (a.second, b.second) }; }

    template <typename L> LanePairMask<L> maskAnd (LanePairMask<L> a, LanePairMask<L> b) noexcept     { return { maskAnd (a.first, b.first), maskAnd (a.second, b.second) }; }
    template <typename L> LanePairMask<L> maskAndNot (LanePairMask<L> a, LanePairMask<L> b) noexcept  { return { maskAndNot (a.first, b.first), maskAndNot (a.second, b.second) }; }
    template <typename L> LanePairMask<L> maskOr (LanePairMask<L> a, LanePairMask<L> b) noexcept      { return { maskOr (a.first, b.first), maskOr (a.second, b.second) }; }
    template <typename L> bool anyOf (LanePairMask<L> m) noexcept                                      { return anyOf (m.first) || anyOf (m.second); }

    template <typename L>
    LanePair<L> select (LanePairMask<L> m, LanePair<L> ifTrue, LanePair<L> ifFalse) noexcept
    {
        return { select (m.first, ifTrue.first, ifFalse.first), select (m.second, ifTrue.second, ifFalse.second) };
    }

    /** Eight lanes: two Float4 registers. */
    using Float4x2 = LanePair<Float4>;

    //==============================================================================
    /** Sample index i of numLanes channels as the lanes of L; plain float for one channel. */
    template <typename L, int numLanes>
    struct ChannelLanes
    {
        static L broadcast (float c) noexcept                                   { return L::broadcast (c); }
        static L load (const float* const* channels, size_t i) noexcept         { return L::template gather<numLanes> (channels, i); }
        static void store (L v, float* const* channels, size_t i) noexcept      { v.template scatter<numLanes> (channels, i); }
    };

    template <>
    struct ChannelLanes<float, 1>
    {
        static float broadcast (float c) noexcept                               { return c; }
        static float load (const float* const* channels, size_t i) noexcept     { return channels[0][i]; }
        static void store (float v, float* const* channels, size_t i) noexcept  { channels[0][i] = v; }
    };

    //==============================================================================
    /** e^x in each lane, within a few ulp of std::exp for x in -87.3..88.3 (arguments outside are
        limited to that range, so every result is a normal number). Range reduction by ln 2 in two
        parts, then a polynomial. */
    template <typename V>
    V expLanes (V x) noexcept
    {
        const auto k = [] (float c) { return V::broadcast (c); };

        x = minOf (maxOf (x, k (-87.3f)), k (88.3f));

        const auto n = roundToIntegral (x * k (1.44269504088896341f));
        const auto r = (x - n * k (0.693359375f)) - n * k (-2.12194440e-4f);

        auto p = k (1.9875691500e-4f);
        p = p * r + k (1.3981999507e-3f);
        p = p * r + k (8.3334519073e-3f);
        p = p * r + k (4.1665795894e-2f);
        p = p * r + k (1.6666665459e-1f);
        p = p * r + k (5.0000001201e-1f);
        p = (p * (r * r) + r) + k (1.0f);

        return scaleByPowerOfTwo (p, n);
    }
}
