/*
 * Renders piano voices from samples held in memory and adds them to the output, up to four voices
 * at a time in vector lanes. renderVoices gathers the voices that can sound, cuts the region into
 * parts that fit the scratch buffer, and has renderLanes fill one lane per voice before adding
 * each lane up to the sample where its voice stopped. A single voice can use the same kernel with
 * plain floats. The handlers pass to Logic, which changes the voice records that the kernel loads
 * and writes back. renderBlock holds the lock over both.
 */
namespace MyRAMPianoRender
{
    using namespace MyPianoLanes;
    using MyFloatLanes::Float4;

    /** A frame of the data, 0 past its end. */
    forcedinline float frameAt (const float* data, int i, int frames) noexcept   { return i < frames ? data[i] : 0.0f; }

    /** Renders up to four voices side by side for numSamples samples. sink (s, left, right) takes
        each sample's lanes; rendered[k] receives how many samples voice k rendered before it
        stopped (numSamples when it did not). Voices that stop are stopped here. */
    template <typename L, int N, typename Sink>
    void renderLanes (MyRAMPianoVoice* const* voices, int numSamples, int* rendered, Sink&& sink) noexcept
    {
        using namespace MyFloatLanes;
        const auto k1 = [] (float c) { return broadcast<L> (c); };

        // The arrays have four entries whatever N is; entries from N up stay zero and feed silence
        // to the unused lanes.
        const float* inL[4] = {};
        const float* inR[4] = {};
        int frames[4] = {};
        double position[4] = {}, increment[4] = {}, stopAt[4] = {};
        bool alive[4] = {};
        bool pole[4] = {};

        float level[4] = {}, attack[4] = {}, release[4] = {}, target[4] = {}, fade[4] = {}, fadeCoeff[4] = {};
        float decay[4] = {}, decayCoeff[4] = {}, leftGain[4] = {}, rightGain[4] = {};
        float f4b0[4] = {}, f4a1[4] = {}, f4yL[4] = {}, f4yR[4] = {};
        float envValue[4] = {};

        for (int k = 0; k < N; ++k)
        {
            auto& v = *voices[k];
            const auto& data = *v.currentlyPlayingSound->data;
            inL[k] = data.getReadPointer (0);
            // Mono data plays on both sides by reading the same channel twice.
            inR[k] = data.getNumChannels() > 1 ? data.getReadPointer (1) : inL[k];
            frames[k] = data.getNumSamples();
            position[k] = v.position;
            increment[k] = v.increment;
            // One frame before the end, so that interpolation still has a right-hand neighbour:
            // with a length of 1000 the stop is 999, and position 998.5 reads frames 998 and 999.
            stopAt[k] = (double) v.currentlyPlayingSound->length - 1.0;
            alive[k] = true;
            rendered[k] = numSamples;
            pole[k] = v.extraPoleOn;

            level[k] = v.envelope.levels[0];
            attack[k] = v.envelope.currentAttackCoeff;
            release[k] = v.envelope.currentReleaseCoeff;
            target[k] = v.envTarget;
            fade[k] = v.fade;
            fadeCoeff[k] = v.fadeCoeff;
            decay[k] = v.decayLevel;
            decayCoeff[k] = v.decayCoeff;
            leftGain[k] = v.leftGain;
            rightGain[k] = v.rightGain;
            envValue[k] = v.envValue;

            // F4 is loaded by hand because its state must change only in the lanes that have the
            // extra pole switched on.
            const auto& f4 = v.filters[3];
            f4b0[k] = f4.b0;
            f4a1[k] = f4.a1;
            f4yL[k] = f4.y1[0];
            f4yR[k] = f4.y1[1];
        }

        // The signal runs through F1, then F4 where enabled, then F5 and F6, with separate state
        // for left and right.
        FilterLanes<L, N, MyRAMPianoVoice> f1L (voices, 0, 0), f1R (voices, 0, 1);
        FilterLanes<L, N, MyRAMPianoVoice> f5L (voices, 4, 0), f5R (voices, 4, 1);
        FilterLanes<L, N, MyRAMPianoVoice> f6L (voices, 5, 0), f6R (voices, 5, 1);

        auto env = lanesOf<L> (level);
        const auto envAttack = lanesOf<L> (attack), envRelease = lanesOf<L> (release), envTarget = lanesOf<L> (target);
        auto fadeLanes = lanesOf<L> (fade);
        const auto fadeStep = lanesOf<L> (fadeCoeff);
        auto decayLanes = lanesOf<L> (decay);
        const auto decayStep = lanesOf<L> (decayCoeff);
        const auto gainL = lanesOf<L> (leftGain), gainR = lanesOf<L> (rightGain);
        const auto poleB0 = lanesOf<L> (f4b0), poleA1 = lanesOf<L> (f4a1);
        auto poleYL = lanesOf<L> (f4yL), poleYR = lanesOf<L> (f4yR);

        const auto poleMask = maskOf<L, N> (pole);
        const auto anyPole = anyOf (poleMask);

        const auto two = k1 (2.0f), minusTwo = k1 (-2.0f), one = k1 (1.0f), zeroLanes = k1 (0.0f);
        auto living = N;

        // Up to clearUntil every lane reads inside its data and stays short of its stop, so there
        // only the envelope can stop a voice. The margin of two steps covers the difference
        // between stepping the position and multiplying the step.
        auto clearUntil = numSamples;

        for (int k = 0; k < N; ++k)
        {
            // The limit of frames - 2 keeps frame i + 1 inside the data. With position 0,
            // increment 2, a stop at 999 and 1000 frames, the room is 998, which gives 499 steps
            // and, less the margin, 497 samples if the block is that long.
            const auto room = juce::jmin (stopAt[k], (double) frames[k] - 2.0) - position[k];
            // A step that is tiny, zero, negative or NaN allows no clear stretch. Once 0, the
            // limit stays 0, since later voices can only lower it. Clamping to numSamples before
            // the cast keeps the value within int range.
            clearUntil = increment[k] > 1.0e-6 ? juce::jmin (clearUntil, (int) juce::jmax (0.0, juce::jmin ((double) numSamples, room / increment[k]) - 2.0))
                                               : 0;
        }

        const auto threshold = k1 (0.001f);

        // Stage by stage over short chunks: each filter's coefficients and state stay in registers
        // through its own pass instead of all of them competing within one sample.
        constexpr int chunk = 64;
        L left[chunk], right[chunk], envelopeAt[chunk];

        for (int from = 0; from < numSamples && living > 0; from += chunk)
        {
            const auto todo = juce::jmin (chunk, numSamples - from);
            auto n = 0;

            for (; n < todo && living > 0; ++n)
            {
                const auto s = from + n;
                float l[4] = {}, r[4] = {};
                const auto clear = s < clearUntil;

                for (int k = 0; k < N; ++k)
                {
                    // A stopped lane keeps its input at 0 and its position fixed, so it reads no
                    // more sample data.
                    if (! alive[k])
                        continue;

                    const auto i = (int) position[k];
                    // The subtraction is done in double, so the fraction stays accurate far into a
                    // long sample. Position 10.25 gives a = 0.25 and mixes 75% of frame 10 with
                    // 25% of frame 11.
                    const auto a = (float) (position[k] - (double) i);
                    const auto b = 1.0f - a;

                    if (clear)
                    {
                        l[k] = inL[k][i] * b + inL[k][i + 1] * a;
                        r[k] = inR[k][i] * b + inR[k][i + 1] * a;
                    }
                    else
                    {
                        // frameAt checks only the upper end. The lower end relies on startNote
                        // never setting a negative position and on the stop test below ending a
                        // voice whose position falls under 0.
                        l[k] = frameAt (inL[k], i, frames[k]) * b + frameAt (inL[k], i + 1, frames[k]) * a;
                        r[k] = frameAt (inR[k], i, frames[k]) * b + frameAt (inR[k], i + 1, frames[k]) * a;
                    }
                }

                auto xl = lanesOfScalars<L> (l);
                auto xr = lanesOfScalars<L> (r);

                // A NaN becomes 0 (x <= x fails only for NaN), then the clamp to ±2.
                xl = minOf (maxOf (select (lessOrEqual (xl, xl), xl, zeroLanes), minusTwo), two);
                xr = minOf (maxOf (select (lessOrEqual (xr, xr), xr, zeroLanes), minusTwo), two);

                // Each step covers the fraction c of the remaining distance, with the attack rate
                // while below the target. From 0.002 toward 1 with c = 0.01 the next value is 0.99
                // × 0.002 + 0.01 = 0.01198.
                const auto c = select (lessThan (env, envTarget), envAttack, envRelease);
                env = (one - c) * env + c * envTarget;

                fadeLanes = fadeLanes * fadeStep;
                // A fade of 0.375 starts the note near 0.625 of its level, and the gain approaches
                // 1 as the fade shrinks. It is applied before the filters.
                const auto g = one - fadeLanes;
                left[n] = xl * g;
                right[n] = xr * g;
                // Kept for each sample because the envelope is applied after the filters, which
                // run over the whole chunk later.
                envelopeAt[n] = env;

                // Does not touch the audio: it only feeds the loudness estimate of getLevel, which
                // voice stealing compares.
                decayLanes = decayLanes * decayStep;

                // Inside the clear stretch with every lane at or above the threshold no voice can
                // stop, so advancing the positions is enough. envValue is not refreshed here;
                // living voices get theirs from the stored envelope at the end.
                if (clear && ! anyOf (lessThan (env, threshold)))
                {
                    for (int k = 0; k < N; ++k)
                        if (alive[k])
                            position[k] += increment[k];

                    continue;
                }

                float e[4];
                storeLanes (env, e);

                for (int k = 0; k < N; ++k)
                {
                    if (! alive[k])
                        continue;

                    // Recorded only while the lane is alive, so a voice that stops keeps the
                    // envelope of its last sample even though the vector envelope runs on.
                    envValue[k] = e[k];
                    position[k] += increment[k];

                    // The negated range test also catches a NaN position. The voice ends on
                    // reaching its stop, or when its envelope falls below 0.001.
                    if (! (position[k] >= 0.0 && position[k] < stopAt[k]) || e[k] < 0.001f)
                    {
                        alive[k] = false;
                        // The sample that triggers the stop still counts: stopping at s = 99 gives
                        // 100 samples, 0 to 99.
                        rendered[k] = s + 1;
                        --living;
                    }
                }
            }

            // Samples of lanes that have stopped pass through too; nobody adds them.
            for (int i = 0; i < n; ++i)
            {
                left[i] = f1L.q.step (left[i]);
                right[i] = f1R.q.step (right[i]);
            }

            if (anyPole)
            {
                for (int i = 0; i < n; ++i)
                {
                    const auto yl = poleB0 * left[i] - poleA1 * poleYL;
                    const auto yr = poleB0 * right[i] - poleA1 * poleYR;
                    // Lanes without the pole keep both their old state and their unfiltered
                    // sample.
                    poleYL = select (poleMask, yl, poleYL);
                    poleYR = select (poleMask, yr, poleYR);
                    left[i] = select (poleMask, yl, left[i]);
                    right[i] = select (poleMask, yr, right[i]);
                }
            }

            for (int i = 0; i < n; ++i)
            {
                left[i] = f5L.q.step (left[i]);
                right[i] = f5R.q.step (right[i]);
            }

            for (int i = 0; i < n; ++i)
            {
                left[i] = f6L.q.step (left[i]);
                right[i] = f6R.q.step (right[i]);
            }

            // Envelope and gain come last, so what still rings in the filters fades with the note.
            // The index from + i counts from the start of this call, not of the chunk.
            for (int i = 0; i < n; ++i)
                sink (from + i, left[i] * envelopeAt[i] * gainL, right[i] * envelopeAt[i] * gainR);
        }

        storeLanes (env, level);
        storeLanes (fadeLanes, fade);
        storeLanes (decayLanes, decay);
        storeLanes (poleYL, f4yL);
        storeLanes (poleYR, f4yR);
        f1L.storeState(); f1R.storeState(); f5L.storeState(); f5R.storeState(); f6L.storeState(); f6R.storeState();

        for (int k = 0; k < N; ++k)
        {
            auto& v = *voices[k];
            v.position = position[k];
            v.envelope.levels[0] = level[k];
            v.envelope.output = level[k];
            // A stopped lane's level has moved on while its neighbours kept running, so the value
            // saved at its stop is used instead.
            v.envValue = alive[k] ? level[k] : envValue[k];
            v.fade = fade[k];
            v.decayLevel = decay[k];

            if (pole[k])
            {
                v.filters[3].y1[0] = f4yL[k];
                v.filters[3].y1[1] = f4yR[k];
            }

            // Must follow the write-back: stopNote (false) zeroes the envelope levels, which the
            // assignments above would otherwise overwrite. It also drops the voice's reference to
            // its sound, so the data pointers must not be used after this.
            if (! alive[k])
                v.stopNote (false);
        }
    }

    /** Whether the voice can render: playing a sound with data, filters prepared for two channels. */
    inline bool canRender (const MyRAMPianoVoice& v) noexcept
    {
        // renderLanes follows the sound and data pointers without checking them, so every voice
        // handed to it has to pass this test first.
        const auto* sound = v.currentlyPlayingSound.get();
        return v.isVoiceActive() && sound != nullptr && sound->data != nullptr && sound->data->getNumChannels() > 0
                && v.filters[0].x1.size() >= 2;
    }
}

//==============================================================================
void MyRAMPianoVoice::render (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
{
    if (! MyRAMPianoRender::canRender (*this) || output.getNumChannels() == 0)
        return;

    const auto [start, count] = MySamplerBlocks::clampRegion (output.getNumSamples(), startSample, numSamples);
    auto* outL = output.getWritePointer (0, start);
    auto* outR = output.getNumChannels() > 1 ? output.getWritePointer (1, start) : nullptr;

    MyRAMPianoVoice* self[] = { this };
    int rendered = 0;

    // With one voice the kernel ends at the sample where that voice stops, so the sink can add
    // straight to the output without looking at rendered.
    MyRAMPianoRender::renderLanes<float, 1> (self, count, &rendered, [outL, outR] (int s, float l, float r) noexcept
    {
        if (outR != nullptr)
        {
            outL[s] += l;
            outR[s] += r;
        }
        else
        {
            // Mono output takes the mean of both sides: 0.4 and 0.2 add 0.3.
            outL[s] += (l + r) * 0.5f;
        }
    });
}

//==============================================================================
struct MyRAMPianoSynthesizer::Rules : public MySixFilterPianoRules<MyRAMPianoSynthesizer>
{
    /** The crossfade's new voice takes the old voice's whole filter setting and gain. */
    static void startCrossfadeVoice (MyRAMPianoSynthesizer& s, MyRAMPianoVoice& v, MyRAMPianoSound& sound, const MyRAMPianoVoice& old,
                                     int channel, int note, float fadeMs)
    {
        // Taken from the coefficients the old filters are running with, not from the record's
        // cutoff fields. The fields are filled before the voice starts because startNote tunes the
        // new filters from them.
        v.cutoffA = old.filters[0].coefficients.frequency;
        v.cutoffB = old.filters[1].coefficients.frequency;
        // startNote turns the value back with toGain: a gain of 2 becomes about 6.02 dB and
        // returns as 2, while a gain of 0 becomes -100 dB and returns as 0.
        v.eqGainDb = MyPianoDecibels::fromGain (old.filters[5].coefficients.gain);
        v.eqFreqHz = old.filters[5].coefficients.frequency;
        v.highPassHz = old.filters[4].coefficients.frequency;
        v.setGain (old.leftGain);
        // Follows the synthesiser's present switch, not the setting the old voice started with.
        v.extraPoleOn = s.extraPoleOn;
        // The new sample continues at the old voice's source frame; startNote falls back to frame
        // 0 if that lies beyond the new sample. A velocity of 1 stands for no start attenuation
        // there.
        s.startVoice (&v, &sound, channel, note, 1.0f, fadeMs, old.position, 1.0f);
    }
};

MyRAMPianoSynthesizer::MyRAMPianoSynthesizer() = default;

MyRAMPianoSynthesizer::~MyRAMPianoSynthesizer()
{
    sounds.clear();
    voices.clear();
}

MyRAMPianoVoice* MyRAMPianoSynthesizer::addVoice()
{
    // Held over the resizing too, so that a block being rendered cannot lose its scratch memory or
    // voice list halfway.
    const juce::ScopedLock sl (lock);
    auto* voice = Logic::addVoice (*this);
    // One slot per voice is the most that renderVoices can collect.
    activeVoices.ensureStorageAllocated (voices.size());
    // Two sides, each with four interleaved lanes for every sample of a part; renderVoices must
    // not render a longer part than this at once.
    scratch.setSize (2, 4 * maximumBlockSize);
    return voice;
}

void MyRAMPianoSynthesizer::addSound (const MyRAMPianoSound::Ptr& sound) { Logic::addSound (*this, sound); }

//==============================================================================
void MyRAMPianoSynthesizer::noteOn (int channel, int note, float velocity)           { Logic::noteOn (*this, channel, note, velocity); }
void MyRAMPianoSynthesizer::noteOff (int channel, int note, float, bool)             { Logic::noteOff (*this, channel, note); }
void MyRAMPianoSynthesizer::triggerRelease (MyRAMPianoVoice* voice)                  { Logic::triggerRelease (*this, voice); }
void MyRAMPianoSynthesizer::allNotesOff (int channel, bool allowTailOff)             { Logic::allNotesOff (*this, channel, allowTailOff); }
void MyRAMPianoSynthesizer::handleController (int channel, int controller, int value) { Logic::handleController (*this, channel, controller, value); }
void MyRAMPianoSynthesizer::handleSustainPedal (int channel, bool down)              { Logic::handleSustainPedal (*this, channel, down); }
void MyRAMPianoSynthesizer::handleSostenutoPedal (int channel, bool down)            { Logic::handleSostenutoPedal (*this, channel, down); }
void MyRAMPianoSynthesizer::setCurrentPlaybackSampleRate (double newRate)            { Logic::setCurrentPlaybackSampleRate (*this, newRate); }

void MyRAMPianoSynthesizer::crossfadeToPedalUp (MyRAMPianoVoice* voice, float fadeMs)
{
    if (voice == nullptr)
        return;

    Logic::crossfadeToPedalUp (*this, *voice, [this, voice, fadeMs] (MyRAMPianoVoice& v, MyRAMPianoSound& sound, int channel, int note)
    {
        // The nested Rules struct hides the inherited startCrossfadeVoice with its own; naming the
        // base rules here would lose the settings copied from the old voice.
        Rules::startCrossfadeVoice (*this, v, sound, *voice, channel, note, fadeMs);
    });
}

MyRAMPianoVoice* MyRAMPianoSynthesizer::findFreeVoice (MyRAMPianoSound* sound, int channel, int note, bool steal)
{
    return Logic::findFreeVoice (*this, sound, channel, note, steal);
}

MyRAMPianoVoice* MyRAMPianoSynthesizer::findVoiceToSteal (MyRAMPianoSound*, int, int note)
{
    return Logic::findVoiceToSteal (*this, note);
}

void MyRAMPianoSynthesizer::handlePitchWheel (int, int)          { const juce::ScopedLock sl (lock); }
void MyRAMPianoSynthesizer::handleAftertouch (int, int, int)     { const juce::ScopedLock sl (lock); }
void MyRAMPianoSynthesizer::handleChannelPressure (int, int)     { const juce::ScopedLock sl (lock); }
// Unlike the three handlers above, these two do not even wait for the lock, as they touch no
// state.
void MyRAMPianoSynthesizer::handleSoftPedal (int, bool)          {}
void MyRAMPianoSynthesizer::handleProgramChange (int, int)       {}

void MyRAMPianoSynthesizer::startVoice (MyRAMPianoVoice* voice, MyRAMPianoSound* sound, int channel, int note, float velocity,
                                        float attackMs, double startOffset, float pitchMultiplier)
{
    Rules::startVoice (*this, voice, sound, channel, note, velocity, attackMs, startOffset, pitchMultiplier);
}

//==============================================================================
void MyRAMPianoSynthesizer::renderVoices (juce::AudioBuffer<double>&, int, int) {}

// Takes no lock itself: through renderNextBlock the caller already holds it, and a direct caller
// has to hold it as well. The list of active voices is rebuilt on each call, because MIDI events
// between calls start and stop notes.
void MyRAMPianoSynthesizer::renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    using namespace MyRAMPianoRender;

    if (buffer.getNumChannels() == 0)
        return;

    const auto [start, count] = MySamplerBlocks::clampRegion (buffer.getNumSamples(), startSample, numSamples);

    activeVoices.clearQuick();

    for (auto* v : voices)
        if (canRender (*v))
            activeVoices.add (v);

    const auto stereo = buffer.getNumChannels() > 1;

    // Parts are limited to the length the scratch buffer was sized for in addVoice.
    for (int from = 0; from < count; from += maximumBlockSize)
    {
        const auto length = juce::jmin (maximumBlockSize, count - from);
        auto* outL = buffer.getWritePointer (0, start + from);
        auto* outR = stereo ? buffer.getWritePointer (1, start + from) : nullptr;

        for (int first = 0; first < activeVoices.size(); first += 4)
        {
            // Ten active voices make groups of 4, 4 and 2.
            const auto n = juce::jmin (4, activeVoices.size() - first);
            // Points into activeVoices, so the list must stay unchanged until all groups of this
            // part are done; stopped voices are removed only afterwards.
            auto* const* group = activeVoices.getRawDataPointer() + first;
            auto* scratchL = scratch.getWritePointer (0);
            auto* scratchR = scratch.getWritePointer (1);
            int rendered[4] = {};

            // Lane k of sample s lies at scratch[4 s + k].
            const auto sink = [scratchL, scratchR, stereo] (int s, Float4 l, Float4 r) noexcept
            {
                if (stereo)
                {
                    l.store (scratchL + 4 * s);
                    r.store (scratchR + 4 * s);
                }
                else
                {
                    ((l + r) * Float4::broadcast (0.5f)).store (scratchL + 4 * s);
                }
            };

            // The voice count is a template argument, so each case gets its own kernel. n lies
            // between 1 and 4, which leaves the default for a single voice.
            switch (n)
            {
                case 4:  renderLanes<Float4, 4> (group, length, rendered, sink); break;
                case 3:  renderLanes<Float4, 3> (group, length, rendered, sink); break;
                case 2:  renderLanes<Float4, 2> (group, length, rendered, sink); break;
                default: renderLanes<Float4, 1> (group, length, rendered, sink); break;
            }

            // In voice order, as rendering one voice after the other adds them.
            for (int k = 0; k < n; ++k)
            {
                // Ends at the voice's own stop: the scratch beyond it holds output of a lane
                // nobody should hear, or leftovers of an earlier group.
                for (int s = 0; s < rendered[k]; ++s)
                    outL[s] += scratchL[4 * s + k];

                if (stereo)
                    for (int s = 0; s < rendered[k]; ++s)
                        outR[s] += scratchR[4 * s + k];
            }
        }

        // Voices that stopped in this part render nothing in the next.
        for (int i = activeVoices.size(); --i >= 0;)
            if (! canRender (*activeVoices.getUnchecked (i)))
                activeVoices.remove (i);
    }
}

void MyRAMPianoSynthesizer::renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int startSample, int numSamples)
{
    // Passing *this as this class makes the shared helper use the MyRAMPianoSynthesizer handlers
    // and lock.
    renderBlock (*this, buffer, midi, startSample, numSamples);
}
