/*
 * Designs biquad and one-pole filter coefficients in double precision, and runs them in single
 * precision over audio blocks, with up to four channels side by side. A design is first made as
 * six raw values, then divided by its a0. MyIIRFilter2 holds two such sets behind a spin lock;
 * setters change them there, and applyPendingCoefficients copies the running set into the plain
 * float members that the per-sample loops read. The process methods do not fetch pending changes
 * themselves, so the owner has to call applyPendingCoefficients first. State is kept per channel
 * between blocks, which makes prepare necessary before channels can be processed.
 */
namespace MyIIRCoefficientDesigns
{
    enum class Design
    {
        lowPass, highPass, lowShelf, highShelf, bandPassSkirt, bandPassPeak, notch, peaking, allPass,
        onePoleLowPass, onePoleHighPass, onePoleVariant, custom
    };

    // Several types can share one design: lowPassDoubled uses the plain low-pass formula and
    // differs only in how processLanes steps the filter. Types without a formula here, tiltShelf
    // among them, come back as custom, so a caller has to handle tiltShelf before asking.
    Design designForType (int type) noexcept
    {
        using namespace MyFilterType;

        switch (type)
        {
            case lowPass:
            case lowPassDoubled:    return Design::lowPass;
            case highPass:          return Design::highPass;
            case lowShelf:          return Design::lowShelf;
            case highShelf:         return Design::highShelf;
            case bandPassSkirt:     return Design::bandPassSkirt;
            case bandPassPeak:      return Design::bandPassPeak;
            case notch:             return Design::notch;
            case peaking:           return Design::peaking;
            case allPass:           return Design::allPass;
            case onePoleLowPass:    return Design::onePoleLowPass;
            case onePoleHighPass:   return Design::onePoleHighPass;
            case onePoleVariant:    return Design::onePoleVariant;
            default:                return Design::custom;
        }
    }

    // A design before division by a0. designRaw fills it by position, so the member order must
    // stay b0, b1, b2, a0, a1, a2.
    struct RawCoefficients
    {
        double b0, b1, b2, a0, a1, a2;
    };

    // Rounds through float and back, so the rest of the design still runs in double but starts
    // from the single-precision value.
    double toSingle (double x, bool round) noexcept   { return round ? (double) (float) x : x; }

    /** The Audio EQ Cookbook designs (Q form of alpha) and the one-pole designs. With
        singlePrecisionTerms, cos w0 (low-pass, high-pass, shelves), 2√A (shelves) and e^-w0
        (one-pole low- and high-pass) are rounded to single precision before use. */
    RawCoefficients designRaw (Design design, double w0, double Q, double alpha, double A, bool singlePrecisionTerms) noexcept
    {
        const auto c = std::cos (w0);
        const auto x = std::exp (-w0);

        switch (design)
        {
            case Design::lowPass:
            {
                const auto cr = toSingle (c, singlePrecisionTerms);
                // At w0 = π/2 with Q = 0.5, cr is 0 and alpha is 1, which gives b = 0.5, 1, 0.5
                // and a = 2, 0, 0; after normalise that is 0.25, 0.5, 0.25 with no feedback. The b
                // values always sum to 2 − 2cr, as the a values do, so the gain at DC is 1.
                return { (1.0 - cr) / 2.0, 1.0 - cr, (1.0 - cr) / 2.0, 1.0 + alpha, -2.0 * cr, 1.0 - alpha };
            }
            case Design::highPass:
            {
                const auto cr = toSingle (c, singlePrecisionTerms);
                return { (1.0 + cr) / 2.0, -(1.0 + cr), (1.0 + cr) / 2.0, 1.0 + alpha, -2.0 * cr, 1.0 - alpha };
            }
            case Design::lowShelf:
            {
                const auto cr = toSingle (c, singlePrecisionTerms);
                const auto twoSqrtAAlpha = toSingle (2.0 * std::sqrt (A), singlePrecisionTerms) * alpha;
                // At DC the b values sum to 4A²(1 − cr) and the a values to 4(1 − cr), so the
                // shelf settles at A². Callers therefore pass the square root of the wanted linear
                // gain.
                return { A * ((A + 1.0) - (A - 1.0) * cr + twoSqrtAAlpha),
                         2.0 * A * ((A - 1.0) - (A + 1.0) * cr),
                         A * ((A + 1.0) - (A - 1.0) * cr - twoSqrtAAlpha),
                         (A + 1.0) + (A - 1.0) * cr + twoSqrtAAlpha,
                         -2.0 * ((A - 1.0) + (A + 1.0) * cr),
                         (A + 1.0) + (A - 1.0) * cr - twoSqrtAAlpha };
            }
            case Design::highShelf:
            {
                const auto cr = toSingle (c, singlePrecisionTerms);
                const auto twoSqrtAAlpha = toSingle (2.0 * std::sqrt (A), singlePrecisionTerms) * alpha;
                // The mirror image of the low shelf: the gain is 1 at DC and A² at the top of the
                // band.
                return { A * ((A + 1.0) + (A - 1.0) * cr + twoSqrtAAlpha),
                         -2.0 * A * ((A - 1.0) + (A + 1.0) * cr),
                         A * ((A + 1.0) + (A - 1.0) * cr - twoSqrtAAlpha),
                         (A + 1.0) - (A - 1.0) * cr + twoSqrtAAlpha,
                         2.0 * ((A - 1.0) - (A + 1.0) * cr),
                         (A + 1.0) - (A - 1.0) * cr - twoSqrtAAlpha };
            }
            // Q × alpha equals sin (w0) / 2, so the skirts do not depend on Q and the peak gain is
            // Q. The next design uses alpha alone and peaks at 1 whatever the Q.
            case Design::bandPassSkirt:  return { Q * alpha, 0.0, -Q * alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
            case Design::bandPassPeak:   return { alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
            case Design::notch:          return { 1.0, -2.0 * c, 1.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
            // Divides by A, so the gain must be above zero; setGain keeps it at 0.0001 or more.
            case Design::peaking:        return { 1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * c, 1.0 - alpha / A };
            case Design::allPass:        return { 1.0 - alpha, -2.0 * c, 1.0 + alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
            case Design::onePoleLowPass:
            {
                const auto xr = toSingle (x, singlePrecisionTerms);
                // Each output is (1 − xr) of the input plus xr of the previous output. The
                // envelope smoother at 4 Hz and 44100 Hz has w0 of about 0.00057 and a1 of about
                // −0.99943, from which its release acceleration of 1.00057 is derived.
                return { 1.0 - xr, 0.0, 0.0, 1.0, -xr, 0.0 };
            }
            case Design::onePoleHighPass:
            {
                const auto xr = toSingle (x, singlePrecisionTerms);
                // The two b values cancel at DC, and at half the sample rate they add up to 1 +
                // xr, the same as the denominator, so the gain there is 1.
                return { (1.0 + xr) / 2.0, -(1.0 + xr) / 2.0, 0.0, 1.0, -xr, 0.0 };
            }
            case Design::onePoleVariant: return { 1.0 - x, 1.0, 0.0, 1.0, 1.0 - x, 0.0 };
            case Design::custom:         break;
        }

        // Callers filter out custom first, so arriving here is a programming error. The fallback
        // has no feedforward and outputs silence, and its a0 of 1 keeps normalise from dividing by
        // zero.
        jassertfalse;
        return { 0.0, 0.0, 0.0, 1.0, 0.0, 0.0 };
    }

    /** Squared gain of the tilt shelf, as 10^(2 × dB / 20). Below -50 dB of gain (where the
        squared gain would fall to -100 dB or below, and a NaN) it stays at the -100 dB value:
        there the shelf would otherwise get a double pole at DC and an undefined output gain. */
    double tiltShelfSquaredGain (double gain) noexcept
    {
        constexpr double limit = 1.0e-5;   // 10^(-100 / 20)

        // Negated so that a NaN is caught together with zero and negative gains, before the
        // logarithm is taken.
        if (! (gain > 0.0))
            return limit;

        const auto db = 20.0 * std::log10 (gain);

        // The second condition is the stricter one: it needs a gain above 10^−2.5, about 0.00316.
        // A gain of 0.5 passes both and gives 0.25.
        if (db > -100.0 && 40.0 * std::log10 (gain) > -100.0)
            return std::pow (10.0, 2.0 * db / 20.0);

        return limit;
    }

    // Works on both coefficient classes, which name their raw members alike. Nothing is usable for
    // filtering until normalise has run on the same object.
    template <typename Target>
    void storeRaw (Target& t, const RawCoefficients& raw) noexcept
    {
        t.rawB0 = raw.b0;  t.rawB1 = raw.b1;  t.rawB2 = raw.b2;
        t.rawA0 = raw.a0;  t.rawA1 = raw.a1;  t.rawA2 = raw.a2;
    }

    /** (b0 e^2jw + b1 e^jw + b2) / (e^2jw + a1 e^jw + a2), that is the biquad's
        (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) at z = e^jw, w = 2π f / sampleRate. */
    template <typename Source>
    std::complex<double> normalisedResponse (const Source& s, double frequencyHz) noexcept
    {
        // The angle is relative to the rate of the set passed in, so an oversampled set is also
        // asked in plain Hz. Output gain is not included; the callers apply their own factor.
        const auto w = juce::MathConstants<double>::twoPi * frequencyHz / s.sampleRate;
        const auto c = std::cos (w);
        const auto sn = std::sin (w);
        // The double-angle formulas give cos 2w and sin 2w without two more trigonometric calls.
        const auto c2 = c * c - sn * sn;
        const auto s2 = 2.0 * sn * c;

        const std::complex<double> numerator (s.b0 * c2 + s.b1 * c + s.b2, s.b0 * s2 + s.b1 * sn);
        const std::complex<double> denominator (c2 + s.a1 * c + s.a2, s2 + s.a1 * sn);
        return numerator / denominator;
    }

    /** Whether both poles of 1 + a1 z^-1 + a2 z^-2 lie strictly inside the unit circle (the
        stability triangle). Exact for float coefficients: 1 + a2 is exact in double. */
    bool isInsideStabilityTriangle (double a1, double a2) noexcept
    {
        return std::abs (a2) < 1.0 && std::abs (a1) < 1.0 + a2;
    }

    /** a1 and a2 rounded to single precision. A stable set whose poles lie within a rounding step
        of the unit circle (a low corner at a very high rate) can round onto or past it and then
        grow without bound; such a set keeps a2 inside (-1, 1) and takes the float next to the
        rounded a1, toward zero, that puts both poles back inside. Every other set is the plain
        rounding. */
    void roundFeedback (double a1, double a2, float& roundedA1, float& roundedA2) noexcept
    {
        roundedA1 = (float) a1;
        roundedA2 = (float) a2;

        // Leaves the plain rounding in place when it is already stable, and also when the
        // unrounded set was unstable, since a custom set may be meant that way and is not to be
        // altered.
        if (isInsideStabilityTriangle (roundedA1, roundedA2) || ! isInsideStabilityTriangle (a1, a2))
            return;

        // The largest float below 1, that is 1 − 2^−24.
        constexpr auto belowOne = 1.0f - std::numeric_limits<float>::epsilon() / 2.0f;
        roundedA2 = juce::jlimit (-belowOne, belowOne, roundedA2);

        // Kept in double, where the sum is exact; in float it could round up to 2 and hide the
        // very step being corrected.
        const auto limit = 1.0 + (double) roundedA2;

        if (std::abs ((double) roundedA1) >= limit)
        {
            auto magnitude = (float) limit;

            // The conversion to float can itself round up to the limit or past it. With a2 = 1 −
            // 2^−24 the limit is 2 − 2^−24, which converts to 2.0, so one step toward zero gives 2
            // − 2^−23, strictly inside.
            if ((double) magnitude >= limit)
                magnitude = std::nextafter (magnitude, 0.0f);

            // The sign carries the pole position: low corners have a1 close to −2, and only the
            // magnitude may change.
            roundedA1 = std::copysign (magnitude, roundedA1);
        }
    }

    // Needs a non-zero rawA0. For custom types it divides whatever raw values the owner has
    // stored, so those are raw values too and not finished coefficients.
    template <typename Target>
    void normalise (Target& t) noexcept
    {
        t.b0 = t.rawB0 / t.rawA0;
        t.b1 = t.rawB1 / t.rawA0;
        t.b2 = t.rawB2 / t.rawA0;
        t.a1 = t.rawA1 / t.rawA0;
        t.a2 = t.rawA2 / t.rawA0;
    }
}

//==============================================================================
void MyIIRCoefficients::calculateCoeff()
{
    using namespace MyIIRCoefficientDesigns;

    // Expects a non-zero sample rate and Q, and a gain that is not negative; otherwise infinities
    // or NaN reach every coefficient.
    w0 = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    alpha = std::sin (w0) / (2.0 * Q);
    A = std::sqrt (gain);

    if (type == MyFilterType::tiltShelf)
    {
        // The shelf alone would run from 1 at DC to squaredGain at the top; the output gain
        // centres it. For a gain of 0.5, squaredGain is 0.25, A is 0.5 and outputGain is 2, so
        // lows are doubled and highs halved.
        const auto squaredGain = tiltShelfSquaredGain (gain);
        A = std::sqrt (squaredGain);
        storeRaw (*this, designRaw (Design::highShelf, w0, Q, alpha, A, false));
        outputGain = A / squaredGain;
    }
    else if (const auto design = designForType (type); design != Design::custom)
    {
        // A custom type skips this branch and keeps both its raw values and its outputGain.
        storeRaw (*this, designRaw (design, w0, Q, alpha, A, false));
        outputGain = 1.0;
    }

    a0 = 1.0;
    normalise (*this);
}

// Returns false and leaves the set untouched unless the frequency lies above 0.01 Hz and below
// half the sample rate. On success the whole set is recomputed, so type, Q, gain and rate must
// already be in place.
bool MyIIRCoefficients::setFrequencyGuarded (float newFrequency)
{
    // Written so that a NaN is rejected as well.
    if (! ((double) newFrequency > 0.01) || ! (sampleRate * 0.5 > (double) newFrequency))
        return false;

    // Keeps the corner a little away from half the rate: at 44100 Hz, 22040 Hz passes the test
    // above but is lowered to 22005.9 Hz.
    frequency = juce::jmin ((double) newFrequency, sampleRate * 0.499);

    if (frequency < 0.0)
        frequency = 1.0;

    calculateCoeff();
    return true;
}

std::complex<double> MyIIRCoefficients::getComplexAtFrequency (double frequencyHz) const noexcept
{
    return MyIIRCoefficientDesigns::normalisedResponse (*this, frequencyHz) * outputGain;
}

double MyIIRCoefficients::getMagnitudeAtFrequency (double frequencyHz) const noexcept
{
    return std::abs (getComplexAtFrequency (frequencyHz));
}

//==============================================================================
void MyIIRFilter::calculateCoeff()
{
    using namespace MyIIRCoefficientDesigns;

    // The mutex is not recursive, so a caller must not hold it here. Envelope::updateAcceleration
    // for that reason locks only after this call has returned, to read a1.
    const std::lock_guard<std::mutex> lock (mutex);

    w0 = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    alpha = std::sin (w0) / (2.0 * Q);
    A = std::sqrt (gain);

    // Differs from MyIIRCoefficients: the tilt shelf is designed as an ordinary high shelf with A
    // = √gain, and lowPassDoubled and onePoleVariant keep their stored raw values. outputGain is
    // not touched for any type.
    const auto design = type == MyFilterType::tiltShelf ? Design::highShelf
                      : (type == MyFilterType::lowPassDoubled || type == MyFilterType::onePoleVariant) ? Design::custom
                      : designForType (type);

    if (design != Design::custom)
        storeRaw (*this, designRaw (design, w0, Q, alpha, A, true));

    normalise (*this);
}

std::complex<double> MyIIRFilter::getComplexAtFrequency (double frequencyHz) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return MyIIRCoefficientDesigns::normalisedResponse (*this, frequencyHz) * outputGain;
}

float MyIIRFilter::getMagnitudeAtFrequency (double frequencyHz) const
{
    // Evaluates the response directly, because going through getComplexAtFrequency would lock the
    // same mutex twice. The factor here is gain, where the complex version uses outputGain.
    const std::lock_guard<std::mutex> lock (mutex);
    return (float) (std::abs (MyIIRCoefficientDesigns::normalisedResponse (*this, frequencyHz)) * gain);
}

//==============================================================================
// Named rather than anonymous: the runners of the exported filter class hold these types.
namespace MyIIRFilterLanes
{
    /** Pointers to the state entries of the given channels, one vector at a time. */
    template <int numLanes>
    struct StatePointers
    {
        StatePointers (std::vector<float>& v, const int* channelNumbers) noexcept
        {
            // The pointers go straight into the vector's storage and are void once it is resized,
            // so they are built anew for each processLanes call.
            for (int k = 0; k < numLanes; ++k)
                p[k] = v.data() + channelNumbers[k];
        }

        float* p[numLanes];
    };

    // Moves the four delay values of a group of channels between the per-channel vectors and
    // lanes. The loop then works on local copies, and nothing reaches the vectors until store is
    // called.
    template <typename L, int numLanes>
    struct BiquadStateAccess
    {
        BiquadStateAccess (std::vector<float>& sx1, std::vector<float>& sx2,
                           std::vector<float>& sy1, std::vector<float>& sy2, const int* channelNumbers) noexcept
            : px1 (sx1, channelNumbers), px2 (sx2, channelNumbers), py1 (sy1, channelNumbers), py2 (sy2, channelNumbers)
        {}

        void load (BiquadLanes<L>& s) const noexcept
        {
            using Access = MyFloatLanes::ChannelLanes<L, numLanes>;
            // The index is 0 because each pointer already stands at its own channel's entry; the
            // channel loader is simply reused for one value per channel.
            s.x1 = Access::load (px1.p, 0);
            s.x2 = Access::load (px2.p, 0);
            s.y1 = Access::load (py1.p, 0);
            s.y2 = Access::load (py2.p, 0);
        }

        void store (const BiquadLanes<L>& s) const noexcept
        {
            using Access = MyFloatLanes::ChannelLanes<L, numLanes>;
            Access::store (s.x1, px1.p, 0);
            Access::store (s.x2, px2.p, 0);
            Access::store (s.y1, py1.p, 0);
            Access::store (s.y2, py2.p, 0);
        }

        StatePointers<numLanes> px1, px2, py1, py2;
    };
}

template <typename SampleType>
MyIIRFilter2<SampleType>::MyIIRFilter2()
{
    // Type, Q, gain and rate come before the frequency, because setFrequencyGuarded checks against
    // the rate and computes from all of them.
    coefficients.type = MyFilterType::lowPass;
    coefficients.Q = (double) 0.707f;
    coefficients.gain = 1.0;
    coefficients.sampleRate = 44100.0;
    coefficients.setFrequencyGuarded (100.0f);
    copyRunningSet();
    // copyRunningSet has just cleared the flag, so it is raised afterwards; the first
    // applyPendingCoefficients then copies the set once more.
    dirty = true;
}

template <typename SampleType>
void MyIIRFilter2<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto numChannels = (size_t) spec.numChannels;

    // process handles no more channels than x1 has entries, and all eight vectors must have the
    // same length because they are indexed by the same channel number.
    for (auto* state : { &x1, &x2, &y1, &y2, &stage2X1, &stage2X2, &stage2Y1, &stage2Y2 })
        state->resize (numChannels, SampleType (0));

    {
        const juce::SpinLock::ScopedLockType lock (coefficientLock);

        // With an unusable rate the former rates stay, and the running set is still recomputed and
        // copied.
        if (MySampleRates::isUsable (spec.sampleRate))
        {
            const auto rate = (float) spec.sampleRate;

            // Only a rate that is already at least 1 Hz is replaced; a set holding a smaller value
            // keeps it.
            if (coefficients.sampleRate >= 1.0)
                coefficients.sampleRate = rate;

            if (oversampledCoefficients.sampleRate >= 1.0)
                oversampledCoefficients.sampleRate = 4.0f * rate;
        }

        coefficients.calculateCoeff();
        copyRunningSet();
    }

    reset (SampleType (0));
}

template <typename SampleType>
void MyIIRFilter2<SampleType>::reset (SampleType value) noexcept
{
    for (auto* state : { &x1, &x2, &y1, &y2, &stage2X1, &stage2X2, &stage2Y1, &stage2Y2 })
        std::fill (state->begin(), state->end(), value);
}

template <typename SampleType>
void MyIIRFilter2<SampleType>::setFrequency (float newFrequency, float, bool immediately)
{
    // The second parameter is ignored. Each set checks the frequency against its own rate, so they
    // can differ: with rates of 44100 and 176400 Hz, 30000 Hz is refused by the running set and
    // accepted by the oversampled one.
    changeCoefficients ([newFrequency] (MyIIRCoefficients& running, MyIIRCoefficients& oversampled)
                        {
                            running.setFrequencyGuarded (newFrequency);
                            oversampled.setFrequencyGuarded (newFrequency);
                        },
                        immediately);
}

template <typename SampleType>
void MyIIRFilter2<SampleType>::setGain (float linearGain)
{
    // The floor keeps A at 0.01 or more, so the designs that divide by A stay finite; a NaN is
    // treated as the floor.
    const auto g = std::isnan (linearGain) ? 0.0001 : juce::jmax (0.0001, (double) linearGain);

    changeCoefficients ([g] (MyIIRCoefficients& running, MyIIRCoefficients& oversampled)
                        {
                            running.gain = g;
                            running.calculateCoeff();
                            oversampled.gain = g;
                            oversampled.calculateCoeff();
                        },
                        false);
}

template <typename SampleType>
bool MyIIRFilter2<SampleType>::applyPendingCoefficients() noexcept
{
    // Cheap exit for the usual block without changes. The flag is read without the lock, so it
    // only hints that a copy is worth trying.
    if (! dirty.load (std::memory_order_acquire))
        return false;

    // Never waits: if a setter holds the lock, the old coefficients serve for another block and
    // the flag stays set, so the next call tries again.
    if (! coefficientLock.tryEnter())
        return false;

    copyRunningSet();
    coefficientLock.exit();
    return true;
}

template <typename SampleType>
void MyIIRFilter2<SampleType>::readCoefficientSets (MyIIRCoefficients& running, MyIIRCoefficients& oversampled) const noexcept
{
    // One lock covers both copies, so the caller gets two sets that belong together and not one
    // from before a change and one from after it.
    const juce::SpinLock::ScopedLockType lock (coefficientLock);
    running = coefficients;
    oversampled = oversampledCoefficients;
}

template <typename SampleType>
void MyIIRFilter2<SampleType>::copyRunningSet() noexcept
{
    // The caller holds coefficientLock, except in the constructor, where no other thread can know
    // the object yet. The feedforward values are simply rounded, since they cannot make the filter
    // unstable.
    b0 = (SampleType) coefficients.b0;
    b1 = (SampleType) coefficients.b1;
    b2 = (SampleType) coefficients.b2;
    MyIIRCoefficientDesigns::roundFeedback (coefficients.a1, coefficients.a2, a1, a2);
    outputGain = (SampleType) coefficients.outputGain;
    filterType = coefficients.type;
    // Cleared while the lock is still held, so a change made under the lock afterwards raises the
    // flag again and is not lost.
    dirty.store (false, std::memory_order_release);
}

template <typename SampleType>
void MyIIRFilter2<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    // Read once per block, so a change from another thread cannot switch channels halfway through
    // one.
    process (context, channelIndex.load (std::memory_order_relaxed));
}

template <typename SampleType>
void MyIIRFilter2<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context, int selected) noexcept
{
    if (! enabled.load (std::memory_order_relaxed))
        return;   // replacing context: the output block is the input block

    auto& block = context.getOutputBlock();
    // Channels beyond those prepared have no state and pass through unfiltered.
    const auto numChannels = (int) juce::jmin (block.getNumChannels(), x1.size());
    const auto numSamples = block.getNumSamples();

    if (numSamples == 0)
        return;

    SampleType* channels[4];
    int channelNumbers[4];

    // Takes 1 to 4 neighbouring channels. Six channels run as (0, 4) and then (4, 2).
    const auto runGroup = [&] (int first, int count)
    {
        for (int k = 0; k < count; ++k)
        {
            channels[k] = block.getChannelPointer ((size_t) (first + k));
            channelNumbers[k] = first + k;
        }

        // The lane count is a template argument, so the run-time count has to be turned into a
        // constant here. Groups of 2 and 3 still use four lanes; the spare ones hold zeros and are
        // not written back.
        switch (count)
        {
            case 4:  processLanes<MyFloatLanes::Float4, 4> (channels, channelNumbers, numSamples); break;
            case 3:  processLanes<MyFloatLanes::Float4, 3> (channels, channelNumbers, numSamples); break;
            case 2:  processLanes<MyFloatLanes::Float4, 2> (channels, channelNumbers, numSamples); break;
            default: processLanes<float, 1> (channels, channelNumbers, numSamples); break;
        }
    };

    if (selected >= 0)
    {
        // A selection beyond the available channels filters nothing and does not fall back to
        // every channel.
        if (selected < numChannels)
            runGroup (selected, 1);

        return;
    }

    // Channels side by side in lanes: the same float operations per channel, but the recursive
    // chains of up to four channels overlap.
    for (int first = 0; first < numChannels; first += 4)
        runGroup (first, juce::jmin (4, numChannels - first));
}

template <typename SampleType>
template <typename L, int numLanes>
void MyIIRFilter2<SampleType>::processLanes (SampleType* const* channels, const int* channelNumbers, size_t numSamples) noexcept
{
    using Access = MyFloatLanes::ChannelLanes<L, numLanes>;

    // Taking the step as a parameter keeps the choice of filter type outside the sample loop. Each
    // sample is loaded before its result is stored, so working in place is fine.
    const auto run = [channels, numSamples] (auto&& perSample)
    {
        for (size_t i = 0; i < numSamples; ++i)
            Access::store (perSample (Access::load (channels, i)), channels, i);
    };

    const MyIIRFilterLanes::BiquadStateAccess<L, numLanes> stateAccess (x1, x2, y1, y2, channelNumbers);

    // The four empty initialisers are the delay values, which the load below fills from the
    // channels' saved state.
    MyIIRFilterLanes::BiquadLanes<L> first { Access::broadcast (b0), Access::broadcast (b1), Access::broadcast (b2),
                           Access::broadcast (a1), Access::broadcast (a2), {}, {}, {}, {} };
    stateAccess.load (first);

    const auto gain = Access::broadcast (outputGain);

    switch (filterType)
    {
        case MyFilterType::onePoleLowPass:
            // The one-pole and doubled types do not apply the output gain; calculateCoeff sets it
            // to 1 for them.
            run ([&first] (L x) { return first.onePoleLowPassStep (x); });
            break;

        case MyFilterType::onePoleHighPass:
            run ([&first] (L x) { return first.onePoleHighPassStep (x); });
            break;

        case MyFilterType::lowPassDoubled:
        {
            const auto zero = Access::broadcast (0.0f);
            const auto two = Access::broadcast (2.0f);

            run ([&first, zero, two] (L x)
                 {
                     // Runs the filter at two steps per sample, on a zero and then on the input,
                     // and keeps the second result. The inserted zeros halve the average level,
                     // which the factor of two restores.
                     first.step (zero);
                     return two * first.step (x);
                 });
            break;
        }

        case MyFilterType::customTwice:
        case MyFilterType::customTwiceAlt:
            run ([&first] (L x)
                 {
                     // The first result is dropped, but the step still advances the state, so the
                     // filter sees each input twice. The output gain is not applied.
                     first.step (x);
                     return first.step (x);
                 });
            break;

        case MyFilterType::twoStage:
        {
            const MyIIRFilterLanes::BiquadStateAccess<L, numLanes> stage2Access (stage2X1, stage2X2, stage2Y1, stage2Y2, channelNumbers);

            MyIIRFilterLanes::BiquadLanes<L> second { Access::broadcast (stage2B0), Access::broadcast (stage2B1), Access::broadcast (stage2B2),
                                    Access::broadcast (stage2A1), Access::broadcast (stage2A2), {}, {}, {}, {} };
            stage2Access.load (second);

            run ([&first, &second, gain] (L x)
                 {
                     // The gain acts once per stage, so an output gain of 0.5 scales the result by
                     // 0.25 in all.
                     const auto v = first.step (x) * gain;
                     return second.step (v) * gain;
                 });

            // The second stage lives in a local of this case, so its state must be saved before
            // the case ends.
            stage2Access.store (second);
            break;
        }

        default:
            run ([&first, gain] (L x) { return first.step (x) * gain; });
            break;
    }

    stateAccess.store (first);

    // Checked once after the block and not per sample. A NaN can therefore spoil the rest of this
    // block, but the next one starts from clean state.
    for (int k = 0; k < numLanes; ++k)
        resetChannelUnlessFinite ((size_t) channelNumbers[k]);
}

template <typename SampleType>
void MyIIRFilter2<SampleType>::resetChannelUnlessFinite (size_t ch) noexcept
{
    const auto finite = [ch] (std::initializer_list<const std::vector<SampleType>*> states)
    {
        for (const auto* state : states)
            if (! std::isfinite ((*state)[ch]))
                return false;

        return true;
    };

    // Looks at the second stage too, whatever the filter type, since its values stay stored while
    // another type is running.
    if (finite ({ &x1, &x2, &y1, &y2, &stage2X1, &stage2X2, &stage2Y1, &stage2Y2 }))
        return;

    // Clears all eight values even if only one is bad, because the remaining history belongs to
    // the same broken signal. Other channels keep theirs.
    for (auto* state : { &x1, &x2, &y1, &y2, &stage2X1, &stage2X2, &stage2Y1, &stage2Y2 })
        (*state)[ch] = SampleType (0);
}

// The member templates are defined in this source file, so other sources can link only against the
// instantiation made here; a further sample type would need its own line.
template class MyIIRFilter2<float>;
