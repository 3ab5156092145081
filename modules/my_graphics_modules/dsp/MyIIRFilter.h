#pragma once

//==============================================================================
/**
    The filter type codes of MyIIRCoefficients, MyIIRFilter and MyIIRFilter2. The numbers are the
    ones stored and exchanged (an int `type` field); every code without a name here is a custom
    set whose raw coefficients are kept as the owner wrote them.
*/
namespace MyFilterType
{
    enum Code : int
    {
        lowPass = 0,
        lowPassDoubled = 1,      // low-pass; the runner steps twice per sample (first with 0) and doubles
        highPass = 2,
        lowShelf = 3,
        highShelf = 4,
        bandPassSkirt = 5,       // constant skirt gain (peak gain = Q)
        bandPassPeak = 6,        // constant 0 dB peak
        customTwice = 7,         // custom; the runner steps twice per sample
        customTwiceAlt = 8,      // the same as 7
        notch = 9,
        peaking = 10,
        twoStage = 11,           // custom; a second biquad stage follows, each times the output gain
        allPass = 12,
        onePoleLowPass = 13,
        onePoleHighPass = 14,
        onePoleVariant = 15,
        tiltShelf = 18
    };
}

/**
    One set of second-order (biquad) or first-order filter coefficients in double precision,
    computed from a type code (MyFilterType), a frequency, a Q, a gain and a sample rate.
*/
struct MyIIRCoefficients
{
    /** Recomputes w0, alpha, A, the raw and the normalised coefficients and, for the designed
        types, outputGain. */
    void calculateCoeff();

    /** Tunes to frequency when it lies above 0.01 Hz and below half of this set's sample rate
        (limited to 0.499 times the rate) and recomputes; otherwise changes nothing.
        Returns whether the frequency was accepted. */
    bool setFrequencyGuarded (float newFrequency);

    /** H(e^jw) of the normalised coefficients at w = 2π × frequencyHz / sampleRate, times
        outputGain. Takes no lock: evaluate a copy that no other thread is writing. */
    std::complex<double> getComplexAtFrequency (double frequencyHz) const noexcept;

    /** |getComplexAtFrequency (frequencyHz)|. */
    double getMagnitudeAtFrequency (double frequencyHz) const noexcept;

    double w0 = 0.0;       // 2π × frequency / sampleRate
    double alpha = 0.0;    // sin (w0) / (2 Q)
    double A = 0.0;        // √gain (√(gain²) for the tilt shelf)
    double Q = 1.0;
    double gain = 1.0;     // linear, used by the shelves, the peaking and the tilt types
    double sampleRate = 44100.0;
    int type = 0;
    double frequency = 1.0;

    // Normalised: the raw values divided by the raw a0, so a0 is always 1.
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;

    double rawB0 = 0.0, rawB1 = 0.0, rawB2 = 0.0, rawA0 = 1.0, rawA1 = 0.0, rawA2 = 0.0;

    double outputGain = 1.0;   // applied after the filter by the runners that use it
};

//==============================================================================
/**
    A self-contained filter description with a complex frequency response, for displays.

    Its coefficients are computed and its response is read under its own mutex, so a display on
    the message thread can read the response while another thread retunes the filter. Set the
    fields, then call calculateCoeff.
*/
class MyIIRFilter
{
public:
    MyIIRFilter() = default;

    /** The coefficient design of MyIIRCoefficients, except that cos w0 and 2√A (e^-w0 for the
        one-pole types) are rounded to single precision, types 1 and 15 keep their raw
        coefficients, type 18 is the plain high shelf and outputGain is left alone. */
    void calculateCoeff();

    /** H(e^jw) at w = 2π × frequencyHz / sampleRate, times outputGain. */
    std::complex<double> getComplexAtFrequency (double frequencyHz) const;

    /** |H (e^jw)| times gain (not outputGain), read under the mutex. The gain acts as a level
        here, so for the designs that already hold it (shelves, peaking, tilt) it counts twice. */
    float getMagnitudeAtFrequency (double frequencyHz) const;

    double sampleRate = 44100.0;
    bool enabled = true;           // a display leaves a disabled filter out of its curve
    double Q = 1.0;
    double gain = 1.0;             // linear
    double A = 1.0;
    double outputGain = 1.0;       // multiplies the complex response
    double frequency = 1.0;
    double w0 = 0.0;
    double alpha = 0.0;

    // Normalised coefficients (a0 = 1).
    double a1 = 0.0, a2 = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0;

    double rawA0 = 1.0, rawA1 = 0.0, rawA2 = 0.0, rawB0 = 0.0, rawB1 = 0.0, rawB2 = 0.0;

    int type = 0;
    bool parallel = false;         // how a display combines this filter with the ones before it
    float parallelWeight = 0.0f;

    /** Held while the coefficients are computed or the response is read. */
    mutable std::mutex mutex;

private:
    JUCE_DECLARE_NON_COPYABLE (MyIIRFilter)
};

//==============================================================================
namespace MyIIRFilterLanes
{
    /** The per-sample steps of the runners, on one channel (L = float) or on channels side by side
        in lanes (L = MyFloatLanes::Float4): the same float operations in the same order either way. */
    template <typename L>
    struct BiquadLanes
    {
        L b0, b1, b2, a1, a2;
        L x1, x2, y1, y2;

        forcedinline L step (L in) noexcept
        {
            const auto y = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = y;
            return y;
        }

        forcedinline L onePoleLowPassStep (L x) noexcept
        {
            const auto y = b0 * x - a1 * y1;
            y1 = y;
            return y;
        }

        forcedinline L onePoleHighPassStep (L x) noexcept
        {
            const auto y = b0 * x + b1 * x1 - a1 * y1;
            x1 = x;
            y1 = y;
            return y;
        }
    };
}

//==============================================================================
/**
    Multi-channel filter runner.

    It keeps a running coefficient set in double precision (`coefficients`), which whoever tunes
    the filter writes, and a single-precision copy of it that `process` uses. Tuning marks the
    filter dirty; the owner applies the pending coefficients on the audio thread at block start.

    Threads: the running sets may be retuned from any thread (`setFrequency`, `setGain`,
    `changeCoefficients`); each change holds a short spin lock. `applyPendingCoefficients` only
    tries that lock, so the audio thread never waits: while a set is being written the block keeps
    the previous coefficients and takes the new ones at the next block. `prepare` runs while
    processing is stopped. The float set, the state and `process` belong to the audio thread.

    `oversampledCoefficients` follows every retuning at four times the prepared rate; no audio
    path uses it (displays evaluate it).
*/
template <typename SampleType>
class MyIIRFilter2
{
public:
    static_assert (std::is_same<SampleType, float>::value, "the runners work in single precision");

    MyIIRFilter2();

    /** Tunes to spec.sampleRate (an unusable rate, see MySampleRates, keeps the previous one),
        sizes the per-channel state for spec.numChannels, applies the coefficients and clears the
        state. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Filters the block in place: every prepared channel when channelIndex is -1, otherwise only
        that channel. A disabled filter leaves the block as it is. A channel whose state is no
        longer finite after the block (a NaN, an infinity or an overflow in its input) starts the
        next block from silence instead of carrying it on for ever. */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    /** The same with the channel selection given (-1 every channel), for an owner that reads its
        own channel setting once per block so that all its filters follow one value. */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context, int channelSelection) noexcept;

    /** Sets the state of every channel, both stages, to value. */
    void reset (SampleType value = SampleType (0)) noexcept;

    /** Retunes the running set, then the oversampled set, each under its own sample rate's guard;
        then applies the coefficients (immediately = true: only from the thread that runs process)
        or marks the filter dirty. */
    void setFrequency (float newFrequency, float unused, bool immediately);

    /** gain = max (0.0001, linearGain) (a NaN takes 0.0001) into both sets, recomputed; dirty. */
    void setGain (float linearGain);

    /** Calls change (coefficients, oversampledCoefficients) under the coefficient lock, then
        applies the running set at once or marks the filter dirty. */
    template <typename ChangeFn>
    void changeCoefficients (ChangeFn&& change, bool immediately)
    {
        const juce::SpinLock::ScopedLockType lock (coefficientLock);
        change (coefficients, oversampledCoefficients);

        if (immediately)
            copyRunningSet();
        else
            dirty.store (true, std::memory_order_release);
    }

    /** As changeCoefficients without immediately, but never waits: when another thread holds the
        coefficient lock (a display reading the sets), nothing changes and it returns false. */
    template <typename ChangeFn>
    bool tryChangeCoefficients (ChangeFn&& change)
    {
        const juce::SpinLock::ScopedTryLockType lock (coefficientLock);

        if (! lock.isLocked())
            return false;

        change (coefficients, oversampledCoefficients);
        dirty.store (true, std::memory_order_release);
        return true;
    }

    /** Audio thread, block start: when dirty and the running set is not being written, copies it
        into the float set and clears dirty. Returns whether it did. Never waits. */
    bool applyPendingCoefficients() noexcept;

    /** The float set the runners use, so that an owner that applies several filters' coefficients
        as one can put the previous ones back (audio thread). */
    struct FloatSet
    {
        SampleType b0, b1, b2, a1, a2, outputGain;
        int filterType;
    };

    FloatSet getFloatSet() const noexcept           { return { b0, b1, b2, a1, a2, outputGain, filterType }; }

    void setFloatSet (const FloatSet& set) noexcept
    {
        b0 = set.b0;  b1 = set.b1;  b2 = set.b2;  a1 = set.a1;  a2 = set.a2;
        outputGain = set.outputGain;
        filterType = set.filterType;
    }

    void markDirty() noexcept                       { dirty.store (true, std::memory_order_release); }

    /** Restarts a channel from silence when its state is no longer finite; process does this after
        every block, and an owner that runs the steps itself calls it after its own. */
    void resetChannelUnlessFinite (size_t channel) noexcept;

    /** Copies of both coefficient sets as one consistent pair, for displays: taken under the
        coefficient lock, so never a set that another thread is half-way through writing. The
        lock is held for the copy only; an audio thread that tries it meanwhile keeps its
        previous coefficients for one block. */
    void readCoefficientSets (MyIIRCoefficients& running, MyIIRCoefficients& oversampled) const noexcept;

    //==============================================================================
    MyIIRCoefficients oversampledCoefficients;
    MyIIRCoefficients coefficients;
    std::atomic<bool> dirty { true };

    std::vector<SampleType> x1, x2, y1, y2;

    // The float set: the running set's normalised coefficients and output gain, rounded. Where
    // the rounding would put a pole of a stable set on or outside the unit circle (very low
    // corners at very high rates), a1 and a2 are the nearest floats that keep it inside.
    SampleType b0 {}, b1 {}, b2 {}, a1 {}, a2 {}, outputGain { 1 };

    // Second stage of type 11. It starts as a pass-through, so a type-11 filter whose second
    // stage nobody set sounds like its first stage instead of going silent.
    std::vector<SampleType> stage2X1, stage2X2, stage2Y1, stage2Y2;
    SampleType stage2B0 { 1 }, stage2B1 {}, stage2B2 {}, stage2A1 {}, stage2A2 {};

    int filterType = 0;
    std::atomic<bool> enabled { true };
    std::atomic<int> channelIndex { -1 };   // -1 every channel, otherwise only that channel

private:
    void copyRunningSet() noexcept;

    template <typename Lanes, int numLanes>
    void processLanes (SampleType* const* channels, const int* channelNumbers, size_t numSamples) noexcept;

    mutable juce::SpinLock coefficientLock;

    JUCE_DECLARE_NON_COPYABLE (MyIIRFilter2)
};
