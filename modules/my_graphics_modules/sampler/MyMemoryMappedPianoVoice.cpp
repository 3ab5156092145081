// The memory-mapped piano's voice: its filters, note starts and the render of up to four voices
// side by side.

namespace MyMappedPianoRender
{
    using namespace MyPianoLanes;
    using MyFloatLanes::Float4;

    // Gathers one channel of filter f from N voices into lanes, so that one step call advances
    // those voices together. The lanes are copies: the voices' own y1 stays as it was until
    // storeState writes it back. The lane arrays are zeroed first, so lanes past N have zero
    // coefficients and give silence.
    template <typename L, int N>
    struct OnePoleLanes
    {
        OnePoleLanes (MyMemoryMappedPianoVoice* const* v, int f, size_t channel) noexcept : voices (v), index (f), ch (channel)
        {
            float b0[4] = {}, a1[4] = {}, y1[4] = {};

            for (int k = 0; k < N; ++k)
            {
                const auto& flt = voices[k]->filters[index];
                b0[k] = flt.b0;
                a1[k] = flt.a1;
                y1[k] = flt.y1[ch];
            }

            p = { lanesOf<L> (b0), lanesOf<L> (a1), lanesOf<L> (y1) };
        }

        void storeState() const noexcept
        {
            // A plain float L fills y1[0] only and leaves the rest unset, so it must go with N =
            // 1; the loop below then reads just that one value.
            float y1[4];
            storeLanes (p.y1, y1);

            for (int k = 0; k < N; ++k)
                voices[k]->filters[index].y1[ch] = y1[k];
        }

        MyMemoryMappedPianoVoice* const* voices;
        int index;
        size_t ch;
        OnePole<L> p;
    };

    /** A stage run only in the lanes of mask: the others pass x through and keep their state. */
    template <typename Mask, typename L, typename Stage>
    forcedinline L gated (Mask mask, L x, Stage& stage) noexcept
    {
        // step overwrites y1 in every lane, so the state is copied beforehand and put back where
        // the mask is off. With the mask on in lane 0 only, lanes 1 to 3 leave with their input
        // and their old y1.
        auto kept = stage;
        const auto y = stage.step (x);
        stage.y1 = MyFloatLanes::select (mask, stage.y1, kept.y1);
        return MyFloatLanes::select (mask, y, x);
    }

    // The same gating for a biquad, whose history is two inputs and two outputs: restoring only
    // some of the four would leave a skipped lane with a mixed history.
    template <typename Mask, typename L>
    forcedinline L gatedBiquad (Mask mask, L x, Biquad<L>& q) noexcept
    {
        auto kept = q;
        const auto y = q.step (x);
        q.x1 = MyFloatLanes::select (mask, q.x1, kept.x1);
        q.x2 = MyFloatLanes::select (mask, q.x2, kept.x2);
        q.y1 = MyFloatLanes::select (mask, q.y1, kept.y1);
        q.y2 = MyFloatLanes::select (mask, q.y2, kept.y2);
        return MyFloatLanes::select (mask, y, x);
    }

    /** Renders up to four voices side by side (see MyRAMPianoRender::renderLanes); sink (s, l, r)
        takes each sample's lanes after the gains. */
    template <typename L, int N, typename Sink>
    void renderLanes (MyMemoryMappedPianoVoice* const* voices, int numSamples, int* rendered, Sink&& sink) noexcept
    {
        using namespace MyFloatLanes;

        FrameSource sources[4];
        // Playback state is worked on in local arrays and written back once at the end. Entries
        // past N stay zero and not alive.
        double position[4] = {}, increment[4] = {}, stopAt[4] = {};
        bool alive[4] = {}, pole[4] = {}, hammer[4] = {}, eqStage[4] = {};
        float level[4] = {}, attack[4] = {}, release[4] = {}, target[4] = {}, fade[4] = {}, fadeCoeff[4] = {};
        float decay[4] = {}, decayCoeff[4] = {}, leftGain[4] = {}, rightGain[4] = {}, envValue[4] = {};
        float hammerLevel[4] = {}, hammerCoeff[4] = {}, hammerGain[4] = {};

        for (int k = 0; k < N; ++k)
        {
            auto& v = *voices[k];
            sources[k] = FrameSource (*v.currentlyPlayingSound);
            position[k] = v.position;
            increment[k] = v.increment;
            // A voice ends once its position comes within four frames of the sound's length: with
            // 1000 frames, position 996.0 is the first that stops it.
            stopAt[k] = (double) v.currentlyPlayingSound->length - 4.0;
            alive[k] = true;
            // Taken as the full block first, and lowered only if the voice ends inside it.
            rendered[k] = numSamples;
            pole[k] = v.extraPoleOn;
            hammer[k] = v.hammerOn;
            eqStage[k] = v.eqStageOn;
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
            hammerLevel[k] = v.hammerLevel;
            hammerCoeff[k] = v.hammerCoeff;
            hammerGain[k] = v.hammerGain;
        }

        // The names count filters from one and the indices from zero, so f3 is filters[2] and f10
        // is filters[9]. The last argument is the channel: 0 for left, 1 for right.
        OnePoleLanes<L, N> f3L (voices, 2, 0), f3R (voices, 2, 1), f4L (voices, 3, 0), f4R (voices, 3, 1);
        OnePoleLanes<L, N> f7L (voices, 6, 0), f7R (voices, 6, 1), f10L (voices, 9, 0), f10R (voices, 9, 1);
        FilterLanes<L, N, MyMemoryMappedPianoVoice> f8L (voices, 7, 0), f8R (voices, 7, 1);
        FilterLanes<L, N, MyMemoryMappedPianoVoice> f9L (voices, 8, 0), f9R (voices, 8, 1);
        FilterLanes<L, N, MyMemoryMappedPianoVoice> f5L (voices, 4, 0), f5R (voices, 4, 1);

        auto env = lanesOf<L> (level);
        const auto envAttack = lanesOf<L> (attack), envRelease = lanesOf<L> (release), envTarget = lanesOf<L> (target);
        auto fadeLanes = lanesOf<L> (fade);
        const auto fadeStep = lanesOf<L> (fadeCoeff);
        auto decayLanes = lanesOf<L> (decay);
        const auto decayStep = lanesOf<L> (decayCoeff);
        const auto gainL = lanesOf<L> (leftGain), gainR = lanesOf<L> (rightGain);
        auto hammerLanes = lanesOf<L> (hammerLevel);
        const auto hammerStep = lanesOf<L> (hammerCoeff), hammerAmount = lanesOf<L> (hammerGain);

        const auto poleMask = maskOf<L, N> (pole);
        const auto hammerMask = maskOf<L, N> (hammer);
        const auto eqMask = maskOf<L, N> (eqStage);
        // An optional stage is skipped outright when none of the voices use it. If at least one
        // does, it runs over every lane and the mask picks the results.
        const auto anyPole = anyOf (poleMask), anyHammer = anyOf (hammerMask), anyEq = anyOf (eqMask);

        const auto one = broadcast<L> (1.0f), minusOne = broadcast<L> (-1.0f), zero = broadcast<L> (0.0f);
        auto living = N;

        // Stage by stage over short chunks, so that each filter's coefficients and state stay in
        // registers through its own pass.
        constexpr int chunk = 64;
        // The envelope advances in the first pass but is applied in the last, after the filters,
        // so its value for each sample has to be kept.
        L left[chunk], right[chunk], envelopeAt[chunk];

        for (int from = 0; from < numSamples && living > 0; from += chunk)
        {
            // A block of 150 samples is worked through as 64, 64 and 22.
            const auto todo = juce::jmin (chunk, numSamples - from);
            auto n = 0;

            FrameSource::prepareAll<N> (sources, alive, position, increment, todo);

            for (; n < todo && living > 0; ++n)
            {
                const auto s = from + n;
                // Cleared for each sample, so a voice that has ended feeds zeros into its lane
                // while the others play on.
                float l[4] = {}, r[4] = {};

                for (int k = 0; k < N; ++k)
                {
                    if (alive[k] && ! sources[k].read (position[k], l[k], r[k]))
                    {
                        // Past the head of a sound without a mapped reader: nothing more to play.
                        alive[k] = false;
                        // This sample could not be read, so it is not counted: a failure at s = 10
                        // leaves ten samples, 0 to 9.
                        rendered[k] = s;
                        --living;
                    }
                }

                // Leaves before n is raised, so a sample that no voice could supply does not reach
                // the filters or the sink.
                if (living == 0)
                    break;

                auto xl = lanesOfScalars<L> (l);
                auto xr = lanesOfScalars<L> (r);
                // NaN is not equal to itself, so the self-comparison turns it into zero before the
                // clamp to -1..1. A NaN let through would stay in the filters' feedback state.
                xl = minOf (maxOf (select (lessOrEqual (xl, xl), xl, zero), minusOne), one);
                xr = minOf (maxOf (select (lessOrEqual (xr, xr), xr, zero), minusOne), one);

                const auto c = select (lessThan (env, envTarget), envAttack, envRelease);
                // A one-pole glide to the target, with the attack coefficient below it and the
                // release coefficient at or above it. From 0.002 towards 1 with c = 0.1, the next
                // value is 0.9 * 0.002 + 0.1 = 0.1018.
                env = (one - c) * env + c * envTarget;
                envelopeAt[n] = env;

                // fade is the part of the gain still missing: it shrinks by a constant factor per
                // sample, so g rises towards one.
                fadeLanes = fadeLanes * fadeStep;
                const auto g = one - fadeLanes;
                left[n] = xl * g;
                right[n] = xr * g;

                float e[4];
                storeLanes (env, e);

                for (int k = 0; k < N; ++k)
                {
                    if (! alive[k])
                        continue;

                    // Stored only for living voices, so envValue stays at the voice's last played
                    // sample although the shared env lanes move on.
                    envValue[k] = e[k];
                    position[k] += increment[k];

                    // Written as a negated range test so that a NaN position ends the voice too.
                    // An envelope under 0.001, about -60 dB, also ends it.
                    if (! (position[k] >= 0.0 && position[k] < stopAt[k]) || e[k] < 0.001f)
                    {
                        alive[k] = false;
                        // Here the current sample was read and is played, so it counts: ending at
                        // s = 10 leaves eleven samples.
                        rendered[k] = s + 1;
                        --living;
                    }
                }
            }

            if (anyHammer)
            {
                for (int i = 0; i < n; ++i)
                {
                    hammerLanes = select (hammerMask, hammerLanes * hammerStep, hammerLanes);
                    const auto rise = one - hammerLanes;
                    // Adds a filtered copy of the signal on top of itself, scaled by how far the
                    // hammer level is below one and by the voice's hammer gain. At a level of one
                    // nothing is fed in. Voices without the stage keep their input.
                    left[i] = select (hammerMask, left[i] + f10L.p.step (rise * left[i] * hammerAmount), left[i]);
                    right[i] = select (hammerMask, right[i] + f10R.p.step (rise * right[i] * hammerAmount), right[i]);
                }
            }

            for (int i = 0; i < n; ++i)
                decayLanes = decayLanes * decayStep;

            for (int i = 0; i < n; ++i)
            {
                // Two one-pole low-passes in series. Each call updates the filter's state, so
                // samples must go through once and in order.
                left[i] = f4L.p.step (f3L.p.step (left[i]));
                right[i] = f4R.p.step (f3R.p.step (right[i]));
            }

            if (anyPole)
            {
                for (int i = 0; i < n; ++i)
                {
                    left[i] = gated (poleMask, left[i], f7L.p);
                    right[i] = gated (poleMask, right[i], f7R.p);
                }
            }

            for (int i = 0; i < n; ++i)
            {
                left[i] = f8L.q.step (left[i]);
                right[i] = f8R.q.step (right[i]);
            }

            for (int i = 0; i < n; ++i)
            {
                left[i] = f9L.q.step (left[i]);
                right[i] = f9R.q.step (right[i]);
            }

            if (anyEq)
            {
                for (int i = 0; i < n; ++i)
                {
                    left[i] = gatedBiquad (eqMask, left[i], f5L.q);
                    right[i] = gatedBiquad (eqMask, right[i], f5R.q);
                }
            }

            // The sink gets whole lanes as long as one voice lives, including lanes whose voice
            // has ended. A caller with several voices must cut each one at its rendered count.
            for (int i = 0; i < n; ++i)
                sink (from + i, left[i] * envelopeAt[i] * gainL, right[i] * envelopeAt[i] * gainR);
        }

        storeLanes (env, level);
        storeLanes (fadeLanes, fade);
        storeLanes (decayLanes, decay);
        storeLanes (hammerLanes, hammerLevel);

        // The filter objects hold copies, so without this the next block would resume from old
        // state and click.
        for (auto* f : { &f3L, &f3R, &f4L, &f4R, &f10L, &f10R })
            f->storeState();

        f8L.storeState(); f8R.storeState(); f9L.storeState(); f9R.storeState();

        for (int k = 0; k < N; ++k)
        {
            auto& v = *voices[k];
            v.position = position[k];
            v.envelope.levels[0] = level[k];
            v.envelope.output = level[k];
            v.envValue = envValue[k];
            v.fade = fade[k];
            v.decayLevel = decay[k];
            v.hammerLevel = hammerLevel[k];
        }

        // Gated stages keep the state of the lanes they skip.
        if (anyPole)  { f7L.storeState(); f7R.storeState(); }
        if (anyEq)    { f5L.storeState(); f5R.storeState(); }

        // Comes after the write-back, so that what stopNote sets on the voice is not overwritten
        // by the values from this block.
        for (int k = 0; k < N; ++k)
            if (! alive[k])
                voices[k]->stopNote (false);
    }

    // The checks renderLanes relies on, as it dereferences the sound without testing it and
    // indexes filter state for channels 0 and 1. The first filter stands for the rest, since they
    // are prepared together with two channels.
    inline bool canRender (const MyMemoryMappedPianoVoice& v) noexcept
    {
        const auto* sound = v.currentlyPlayingSound.get();
        return v.isVoiceActive() && sound != nullptr && sound->data != nullptr && sound->data->getNumChannels() > 0
                && v.filters[0].x1.size() >= 2;
    }

    /** Adds one rendered channel of a voice to a destination channel. */
    inline void addChannel (float* destination, const float* laneSamples, int lane, int count) noexcept
    {
        // Samples are interleaved four lanes at a time: sample 3 of lane 2 is at index 14.
        for (int s = 0; s < count; ++s)
            destination[s] += laneSamples[4 * s + lane];
    }
}

//==============================================================================
MyMemoryMappedPianoVoice::MyMemoryMappedPianoVoice()
{
    using namespace MyFilterType;
    // The position in this table is the filter's index. Those the render steps as OnePoleLanes (2,
    // 3, 6 and 9) must be one-pole types here, because only b0, a1 and y1 are used for them.
    const int types[] = { lowPass, lowPass, onePoleLowPass, onePoleLowPass, lowPass,
                          lowPass, onePoleLowPass, highPass, peaking, onePoleLowPass };

    for (int i = 0; i < 10; ++i)
        filters[i].changeCoefficients ([type = types[i]] (MyIIRCoefficients& running, MyIIRCoefficients& oversampled)
                                       {
                                           running.type = type;
                                           oversampled.type = type;
                                           running.calculateCoeff();
                                       },
                                       true);

    setCurrentPlaybackSampleRate (sampleRate);
}

void MyMemoryMappedPianoVoice::setCurrentPlaybackSampleRate (double rate)
{
    // An unusable rate leaves the earlier rate, filters and coefficients in force.
    if (! MySampleRates::isUsable (rate))
        return;

    sampleRate = rate;

    // F5 is prepared with the others, so that enabling its stage is safe.
    for (auto& f : filters)
        f.prepare ({ rate, 1024, 2 });

    // A time constant of 220 ms: at 48000 Hz, fade falls to about 37 percent of its value in 10560
    // samples.
    fadeCoeff = (float) std::exp (-1000.0 / (rate * 220.0));
    decayCoeff = (float) std::exp (-1000.0 / ((double) decayTimeMs * rate));
    envelope.prepare ({ rate, 1024, 1 });
}

void MyMemoryMappedPianoVoice::tuneFilters()
{
    // Clears what the previous note left in the filters, so that its tail does not sound in the
    // new one.
    for (auto& f : filters)
        f.reset (0.0f);

    for (int i : { 0, 2, 3, 4, 5, 6 })
        filters[i].setFrequency ((float) cutoffA, 0.0f, true);

    filters[1].setFrequency ((float) cutoffB, 0.0f, true);
    filters[7].setFrequency ((float) highPassHz, 0.0f, true);
    filters[8].setGain (MyPianoDecibels::toGain (eqGainDb));
    filters[8].setFrequency ((float) eqFreqHz, 0.0f, true);
    filters[9].setFrequency ((float) hammerFilterHz, 0.0f, true);
}

void MyMemoryMappedPianoVoice::startNote (int note, float noteVelocity, MyMemoryMappedPianoSound* sound)
{
    if (sound == nullptr)
        return;

    // Source frames per output sample. An octave above the root, with a 44100 Hz sound played at
    // 48000 Hz and a pitchFactor of 1, gives 2 * 0.91875 = 1.8375. Without key tracking, neither
    // the note nor the two rates count.
    increment = tracksKey ? std::pow (2.0, (note - sound->midiRootNote) / 12.0) * pitchFactor * sound->sourceSampleRate / sampleRate
                          : pitchFactor;
    velocity = noteVelocity;

    // A position already inside the sound is kept, which is how startCrossfadeNote hands over its
    // offset. Anything else, NaN included, starts from the beginning.
    if (! (position >= 0.0 && position < (double) sound->getTotalLength() - 1.0))
        position = 0.0;

    releasing = false;
    tuneFilters();

    decayLevel = 1.0f;
    // Softer notes start further down and fade in. Velocity 0.5 with a depth of 0.8 gives 1 -
    // (0.125 * 0.8 + 0.2) = 0.7, so the gain starts near 0.3; full velocity gives 0 and no fade.
    fade = 1.0f - (noteVelocity * noteVelocity * noteVelocity * fadeDepth + (1.0f - fadeDepth));
    decayCoeff = (float) std::exp (-1000.0 / (((double) sound->decayTimeMs + 0.001) * sound->sourceSampleRate));
    envTarget = 1.0f;
    // Starts above the 0.001 at which the render ends a voice; from zero, a slow attack would end
    // the note on its first sample.
    envelope.setAllLevels (0.002f);
}

void MyMemoryMappedPianoVoice::startCrossfadeNote (int note, float noteVelocity, MyMemoryMappedPianoSound* sound, double startOffset)
{
    if (sound == nullptr)
        return;

    // Must be set before startNote, which keeps a valid position. An offset that is negative, NaN
    // or past the end becomes 0.
    position = (startOffset >= 0.0 && (double) sound->getTotalLength() > startOffset) ? startOffset : 0.0;
    startNote (note, noteVelocity, sound);
    // Must follow startNote, whose tuneFilters sets this filter to cutoffA itself.
    filters[6].setFrequency ((float) (cutoffA * 1.5), 0.0f, true);

    // A Q below the floor, or NaN, takes the floor; the band is recomputed before it is retuned.
    const auto q = eqQ >= 0.01 ? eqQ : 0.01;
    filters[8].changeCoefficients ([q] (MyIIRCoefficients& running, MyIIRCoefficients&)
                                   {
                                       running.Q = q;
                                       running.calculateCoeff();
                                   },
                                   true);
    filters[8].setFrequency ((float) eqFreqHz, 0.0f, true);
}

void MyMemoryMappedPianoVoice::render (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send, int startSample, int numSamples) noexcept
{
    if (! MyMappedPianoRender::canRender (*this) || out.getNumChannels() == 0)
        return;

    const auto [start, count] = MySamplerBlocks::clampRegion (out.getNumSamples(), startSample, numSamples);
    auto* outL = out.getWritePointer (0, start);
    auto* outR = out.getNumChannels() > 1 ? out.getWritePointer (1, start) : nullptr;
    const auto [sendStart, sendCount] = MySamplerBlocks::clampRegion (send.getNumSamples(), startSample, count);
    // One index s serves both buffers, so the send is used only if its region starts at the same
    // sample; otherwise its pointers stay null and it is left out.
    auto* sendL = send.getNumChannels() > 0 && sendStart == start ? send.getWritePointer (0, sendStart) : nullptr;
    auto* sendR = send.getNumChannels() > 1 && sendStart == start ? send.getWritePointer (1, sendStart) : nullptr;
    // A plain copy, because a lambda cannot capture a structured binding before C++20.
    const auto sendLength = sendCount;

    MyMemoryMappedPianoVoice* self[] = { this };
    int rendered = 0;

    // With a single voice the sink is not called past the voice's end, so the rendered count is
    // not needed here.
    MyMappedPianoRender::renderLanes<float, 1> (self, count, &rendered, [=] (int s, float l, float r) noexcept
    {
        if (outR != nullptr)
        {
            outL[s] += l;
            outR[s] += r;
        }
        else
        {
            // A mono output takes the average of both sides: 1.0 and 0.5 add 0.75.
            outL[s] += (l + r) * 0.5f;
        }

        // The send may be shorter than the output; samples past its end go to the output alone.
        if (s < sendLength)
        {
            if (sendL != nullptr) sendL[s] += l;
            if (sendR != nullptr) sendR[s] += r;
        }
    });
}
