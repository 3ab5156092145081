/*
 * Plays piano voices whose samples lie partly in memory and partly in a mapped file, running up to
 * four voices side by side in lanes. A note event passes through the synthesiser to Logic; Rules
 * writes cutoffs, gains and timing into a voice record, and startNote tunes the filters from that
 * record. renderNextBlock interleaves MIDI handling with renderVoices, which groups the playable
 * voices, runs renderLanes and mixes each lane into the output and the send. renderLanes copies
 * voice state into lanes at its start and writes it back at its end, so the records must not
 * change in between; the synthesiser's lock, held for the whole block, ensures this.
 */
namespace MyMappedPianoRender
{
    using namespace MyPianoLanes;
    using MyFloatLanes::Float4;

    /** Where a voice's frames come from: the head in memory below headLimit, the mapped reader
        inside its mapped section beyond it. */
    struct FrameSource
    {
        FrameSource() = default;

        explicit FrameSource (const MyMemoryMappedPianoSound& s) noexcept
        {
            const auto& data = *s.data;
            inL = data.getReadPointer (0);
            inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : inL;
            // Interpolation reads frame i and i + 1, so the limit stays at least one below the
            // number of samples held. With preloadedLength 1000 and 1004 samples in memory the
            // limit is 996; with only 500 in memory it is 499, and the last pair read is 498 and
            // 499.
            headLimit = juce::jmin (s.preloadedLength - 4, data.getNumSamples() - 1);

            // A reader whose frames do not fit the frame buffer below is not read.
            if (s.hasMappedReader && s.mappedReader != nullptr && s.mappedReader->numChannels >= 1
                && s.mappedReader->numChannels <= (unsigned int) maxChannels)
            {
                // A plain pointer that does not own the reader: it stays valid only while the
                // voice keeps its sound, which holds for the length of one renderLanes call.
                reader = s.mappedReader.get();
                floatData = reader->usesFloatingPointData;
                // Clipped to the reader's own length, so that a mapping reaching past the last
                // frame does not count as readable audio.
                section = reader->getMappedSection().getIntersectionWith ({ 0, reader->lengthInSamples });
            }
        }

        /** Channels 0 and 1 (0 twice for a mono file) of frame i of the mapped reader, 0 outside
            what is mapped. The last two frames read are kept: the next position mostly needs one
            of them again. */
        void mappedFrame (juce::int64 i, float& l, float& r) noexcept
        {
            // The frames that prepare fetched are looked up first. j is the offset into that
            // stretch, and a bufferLength of 0 makes this test fail for any frame, which sends the
            // lookup on to the two kept frames and then to single reads.
            if (const auto j = i - bufferStart; j >= 0 && j < bufferLength)
            {
                l = converted[0][j];
                r = converted[1][j];
                return;
            }

            for (auto& kept : recent)
            {
                if (kept.index == i)
                {
                    l = kept.l;
                    r = kept.r;
                    return;
                }
            }

            // Touching a frame outside the mapping would read memory that does not belong to the
            // file, so such a frame counts as silence. The voice keeps running over it, unlike the
            // case of a missing reader, where read returns false.
            if (! section.contains (i))
            {
                l = r = 0.0f;
            }
            else
            {
                // getSample writes one value per channel of the file, not just the two used here,
                // which is why the constructor refuses readers with more than maxChannels
                // channels.
                float frame[maxChannels];
                reader->getSample (i, frame);
                l = frame[0];
                r = reader->numChannels > 1 ? frame[1] : frame[0];
            }

            // Two slots are used in turn: older names the slot to overwrite and then flips between
            // 0 and 1. Silent frames are kept too, so asking for them again costs no second range
            // test.
            recent[older] = { i, l, r };
            older ^= 1;
        }

        /** Reads, in one call, the mapped frames that the next numSamples steps from position
            need beyond the head, as the reader's left-justified integers (or float bits); frames
            outside the mapping, or stretches longer than the buffer, are left to mappedFrame. */
        void prepare (double position, double increment, int numSamples) noexcept
        {
            // Cleared before any early return, so that a refused or failed fetch leaves an empty
            // buffer and not the frames of the chunk before.
            bufferLength = 0;

            // Written as a negated comparison so that NaN is refused along with negative values;
            // converting NaN to an integer below would be undefined.
            if (reader == nullptr || ! (increment >= 0.0 && position >= 0.0))
                return;

            const auto first = juce::jmax ((juce::int64) position, (juce::int64) headLimit);
            // One step and two frames of margin cover the second interpolation frame and rounding.
            // From position 1000.5 with increment 1 and 64 samples, last is 1065 + 2 = 1067, so
            // frames 1000 to 1067 are fetched if the head ends before them.
            const auto last = (juce::int64) (position + increment * (numSamples + 1)) + 2;

            // The first test is met when the whole stretch lies within the head. The second bounds
            // the buffer: 64 samples at increment 2 span about 132 frames and fit, while at
            // increment 3 they span about 197, and the voice then reads frame by frame.
            if (last < first || last - first >= maxBufferedFrames)
                return;

            const auto range = juce::Range<juce::int64> (first, last + 1).getIntersectionWith (section);

            if (range.isEmpty())
                return;

            int* destination[2] = { buffered[0], buffered[1] };
            const auto channels = juce::jmin (2, (int) reader->numChannels);

            if (! reader->readSamples (destination, channels, 0, range.getStart(), (int) range.getLength()))
                return;

            bufferStart = range.getStart();
            bufferLength = (int) range.getLength();

            // As getSample gives them: left-justified integers scaled by 2^-31 (which rounds like
            // getSample's double product: the scale is a power of two), or the floats themselves.
            for (int ch = 0; ch < 2; ++ch)
            {
                // A mono file fills only buffered[0], so both converted channels are taken from
                // it.
                const auto* from = buffered[channels == 1 ? 0 : ch];

                if (floatData)
                    std::memcpy (converted[ch], from, sizeof (float) * (size_t) bufferLength);
                else
                    for (int j = 0; j < bufferLength; ++j)
                        converted[ch][j] = (float) from[j] * (1.0f / 2147483648.0f);
            }
        }

        static constexpr int maxBufferedFrames = 160;
        int buffered[2][maxBufferedFrames];
        float converted[2][maxBufferedFrames];
        juce::int64 bufferStart = 0;
        int bufferLength = 0;
        bool floatData = false;

        struct KeptFrame
        {
            juce::int64 index;
            float l, r;
        };

        // The index -1 marks an empty slot. Frame numbers asked for are never negative, because a
        // voice stops as soon as its position is below zero, so an empty slot cannot be mistaken
        // for a real frame.
        KeptFrame recent[2] = { { -1, 0.0f, 0.0f }, { -1, 0.0f, 0.0f } };
        int older = 0;

        /** The interpolated frame at position; false when the position lies beyond the head of a
            sound without a mapped reader (the voice stops there). */
        bool read (double position, float& l, float& r) noexcept
        {
            // The position splits into a whole frame and a fraction. At 10.25 the result is 0.75
            // of frame 10 plus 0.25 of frame 11.
            const auto i = (int) position;
            const auto a = (float) (position - (double) i);
            const auto b = 1.0f - a;

            // Both frames of a pair come from the same source: the last pair below the limit still
            // finds its second frame in memory, and from headLimit onward both come from the
            // mapped reader.
            if (i < headLimit)
            {
                l = inL[i] * b + inL[i + 1] * a;
                r = inR[i] * b + inR[i + 1] * a;
                return true;
            }

            if (reader == nullptr)
                return false;

            float l0, r0, l1, r1;
            mappedFrame (i, l0, r0);
            mappedFrame ((juce::int64) i + 1, l1, r1);
            l = l0 * b + l1 * a;
            r = r0 * b + r1 * a;
            return true;
        }

        static constexpr int maxChannels = 16;

        const float* inL = nullptr;
        const float* inR = nullptr;
        int headLimit = 0;
        juce::MemoryMappedAudioFormatReader* reader = nullptr;
        juce::Range<juce::int64> section;
    };

    template <typename L, int N>
    struct OnePoleLanes
    {
        // Collects one filter of each voice into lanes, for one channel. The arrays start at zero,
        // so lanes beyond N carry zero coefficients and stay silent. The work is done on this
        // copy, and the voices see nothing of it until storeState.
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

        // Only the history value goes back to the voices, since the coefficients are not changed
        // while rendering. Lanes beyond N are dropped.
        void storeState() const noexcept
        {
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
        // The stage steps in all lanes at once, so the history from before the step is saved and
        // put back where the mask is off. Without this, a voice with the stage switched off would
        // have its filter memory altered by its neighbours' pass.
        auto kept = stage;
        const auto y = stage.step (x);
        stage.y1 = MyFloatLanes::select (mask, stage.y1, kept.y1);
        return MyFloatLanes::select (mask, y, x);
    }

    template <typename Mask, typename L>
    forcedinline L gatedBiquad (Mask mask, L x, Biquad<L>& q) noexcept
    {
        // Same scheme as gated, but a biquad remembers two inputs and two outputs, and all four
        // must be put back in the lanes that skip the stage.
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

        // The arrays have room for four lanes whatever N is, because lanes are loaded from four
        // values. Each voice must have passed canRender: the sound, its data and the filter
        // histories are used below without a check.
        FrameSource sources[4];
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
            // A voice ends four frames before the end of its sound, the same margin that the head
            // limit keeps from the preloaded length.
            stopAt[k] = (double) v.currentlyPlayingSound->length - 4.0;
            alive[k] = true;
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

        // The local names count from one and the array from zero: f3 is filters[2] and f10 is
        // filters[9]. Slots 0 and 1 are not run here, but they hold the tuned cutoffs that
        // takeReleaseSource reads later.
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
        const auto anyPole = anyOf (poleMask), anyHammer = anyOf (hammerMask), anyEq = anyOf (eqMask);

        const auto one = broadcast<L> (1.0f), minusOne = broadcast<L> (-1.0f), zero = broadcast<L> (0.0f);
        auto living = N;

        // Stage by stage over short chunks, so that each filter's coefficients and state stay in
        // registers through its own pass.
        constexpr int chunk = 64;
        L left[chunk], right[chunk], envelopeAt[chunk];

        // The chunk length and FrameSource's buffer belong together: a longer chunk would exceed
        // the 160 buffered frames at lower pitches and push more voices onto single-frame reads.
        // The loop ends early once no voice is left.
        for (int from = 0; from < numSamples && living > 0; from += chunk)
        {
            const auto todo = juce::jmin (chunk, numSamples - from);
            auto n = 0;

            for (int k = 0; k < N; ++k)
                if (alive[k])
                    sources[k].prepare (position[k], increment[k], todo);

            for (; n < todo && living > 0; ++n)
            {
                const auto s = from + n;
                float l[4] = {}, r[4] = {};

                for (int k = 0; k < N; ++k)
                {
                    if (alive[k] && ! sources[k].read (position[k], l[k], r[k]))
                    {
                        // Past the head of a sound without a mapped reader: nothing more to play.
                        alive[k] = false;
                        // No audio was produced for sample s, so the count stops before it. A
                        // voice ended by the position test further down has already played its
                        // sample and counts s + 1.
                        rendered[k] = s;
                        --living;
                    }
                }

                // Leaving before n is raised keeps this sample, which no voice could supply, out
                // of the output.
                if (living == 0)
                    break;

                auto xl = lanesOfScalars<L> (l);
                auto xr = lanesOfScalars<L> (r);
                // NaN is the one value that is not less than or equal to itself, so it turns into
                // zero here, and the rest is held within -1 to 1. A single NaN let through would
                // stay in the recursive filters' history for the rest of the note.
                xl = minOf (maxOf (select (lessOrEqual (xl, xl), xl, zero), minusOne), one);
                xr = minOf (maxOf (select (lessOrEqual (xr, xr), xr, zero), minusOne), one);

                const auto c = select (lessThan (env, envTarget), envAttack, envRelease);
                // A one-pole glide toward the target: the attack coefficient applies below it, the
                // release coefficient at or above it. From 0.002 toward 1 with a coefficient of
                // 0.01 the next level is 0.00198 + 0.01 = 0.01198. A target of 0 therefore picks
                // the release coefficient.
                env = (one - c) * env + c * envTarget;
                envelopeAt[n] = env;

                fadeLanes = fadeLanes * fadeStep;
                // fade shrinks toward zero, so the gain climbs to one. A fade of 0.7 at note start
                // gives a gain of about 0.3 on the first sample.
                const auto g = one - fadeLanes;
                left[n] = xl * g;
                right[n] = xr * g;

                float e[4];
                storeLanes (env, e);

                for (int k = 0; k < N; ++k)
                {
                    // A finished lane is still computed along with the others, but its position
                    // and envelope value stay as they were at its last sample.
                    if (! alive[k])
                        continue;

                    envValue[k] = e[k];
                    position[k] += increment[k];

                    // The negated range test also ends a voice whose position is NaN. An envelope
                    // below 0.001, which is -60 dB, counts as silent and frees the voice.
                    if (! (position[k] >= 0.0 && position[k] < stopAt[k]) || e[k] < 0.001f)
                    {
                        alive[k] = false;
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
                    // hammerLevel falls from one, so rise grows from zero and a filtered copy of
                    // the signal swells in on top of the dry one. Lanes without the hammer stage
                    // keep their signal and level.
                    const auto rise = one - hammerLanes;
                    left[i] = select (hammerMask, left[i] + f10L.p.step (rise * left[i] * hammerAmount), left[i]);
                    right[i] = select (hammerMask, right[i] + f10R.p.step (rise * right[i] * hammerAmount), right[i]);
                }
            }

            for (int i = 0; i < n; ++i)
                decayLanes = decayLanes * decayStep;

            for (int i = 0; i < n; ++i)
            {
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

            for (int i = 0; i < n; ++i)
                sink (from + i, left[i] * envelopeAt[i] * gainL, right[i] * envelopeAt[i] * gainR);
        }

        // From here the lanes go back into the voice records, so that the next call continues
        // without a jump in level, gain or filter history.
        storeLanes (env, level);
        storeLanes (fadeLanes, fade);
        storeLanes (decayLanes, decay);
        storeLanes (hammerLanes, hammerLevel);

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

        // Stopping comes last, after the write-back, so that the values stored above cannot
        // overwrite what stopNote leaves in the record.
        for (int k = 0; k < N; ++k)
            if (! alive[k])
                voices[k]->stopNote (false);
    }

    inline bool canRender (const MyMemoryMappedPianoVoice& v) noexcept
    {
        // The last test asks whether the filters have been prepared for two channels, since the
        // lanes read history entries 0 and 1. Slot 0 speaks for the rest because
        // setCurrentPlaybackSampleRate prepares the slots together.
        const auto* sound = v.currentlyPlayingSound.get();
        return v.isVoiceActive() && sound != nullptr && sound->data != nullptr && sound->data->getNumChannels() > 0
                && v.filters[0].x1.size() >= 2;
    }

    /** Adds one rendered channel of a voice to a destination channel. */
    inline void addChannel (float* destination, const float* laneSamples, int lane, int count) noexcept
    {
        // Four lanes are stored per sample, so the value of a lane sits at 4 * s + lane: sample 2
        // of lane 1 is at index 9.
        for (int s = 0; s < count; ++s)
            destination[s] += laneSamples[4 * s + lane];
    }
}

//==============================================================================
MyMemoryMappedPianoVoice::MyMemoryMappedPianoVoice()
{
    using namespace MyFilterType;
    // The order fixes what each slot does, and tuneFilters, renderLanes and takeReleaseSource
    // address slots by number: 7 is the high-pass, 8 the peaking band and 9 the hammer filter.
    // Moving an entry means changing those places too.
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
    // Zero, negative and NaN rates are ignored and the previous rate stays, because the rate is a
    // divisor in the coefficients and in the increment.
    if (! (rate > 0.0))
        return;

    sampleRate = rate;

    // F5 is prepared with the others, so that enabling its stage is safe.
    for (auto& f : filters)
        f.prepare ({ rate, 1024, 2 });

    // The fade falls to 1/e in 220 ms at any rate; at 44100 Hz that takes 9702 samples.
    fadeCoeff = (float) std::exp (-1000.0 / (rate * 220.0));
    decayCoeff = (float) std::exp (-1000.0 / ((double) decayTimeMs * rate));
    envelope.prepare ({ rate, 1024, 1 });
}

// Clears the filter histories, then carries the voice's cutoff, high-pass, band and hammer values
// into the filters. Those fields must be written before startNote, which calls this; the fields
// set here are not read again while the note renders.
void MyMemoryMappedPianoVoice::tuneFilters()
{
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

    // Frames of the sound per output sample. A note 12 semitones above the root doubles the speed,
    // and a 48000 Hz sound played at 96000 Hz halves it, so together with a pitchFactor of 1 they
    // give an increment of 1.
    increment = tracksKey ? std::pow (2.0, (note - sound->midiRootNote) / 12.0) * pitchFactor * sound->sourceSampleRate / sampleRate
                          : pitchFactor;
    velocity = noteVelocity;

    // A usable position is kept, which lets startCrossfadeNote begin in the middle of a sound.
    // Callers that want the start of the sound must set position to 0 first. NaN or a position
    // past the end falls back to 0.
    if (! (position >= 0.0 && position < (double) sound->getTotalLength() - 1.0))
        position = 0.0;

    releasing = false;
    tuneFilters();

    decayLevel = 1.0f;
    // This equals fadeDepth * (1 - velocity cubed), so soft notes swell in and a full-velocity
    // note starts at full gain. With velocity 0.5 and depth 0.8 it is 0.8 * 0.875 = 0.7.
    fade = 1.0f - (noteVelocity * noteVelocity * noteVelocity * fadeDepth + (1.0f - fadeDepth));
    decayCoeff = (float) std::exp (-1000.0 / (((double) sound->decayTimeMs + 0.001) * sound->sourceSampleRate));
    envTarget = 1.0f;
    // The starting level must lie above the 0.001 at which renderLanes ends a voice; starting from
    // zero could end a slow attack on its first sample.
    envelope.setAllLevels (0.002f);
}

void MyMemoryMappedPianoVoice::startCrossfadeNote (int note, float noteVelocity, MyMemoryMappedPianoSound* sound, double startOffset)
{
    if (sound == nullptr)
        return;

    // Set before startNote, which keeps a valid position and so carries on from this offset.
    position = (startOffset >= 0.0 && (double) sound->getTotalLength() > startOffset) ? startOffset : 0.0;
    startNote (note, noteVelocity, sound);
    // Has to follow startNote, because tuneFilters has just set this slot to cutoffA itself.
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
    // The send may be shorter than the output. If clamping moves its start, the two regions no
    // longer line up and the send is left out; if only its end is shorter, the sink stops adding
    // to it at sendLength.
    const auto [sendStart, sendCount] = MySamplerBlocks::clampRegion (send.getNumSamples(), startSample, count);
    auto* sendL = send.getNumChannels() > 0 && sendStart == start ? send.getWritePointer (0, sendStart) : nullptr;
    auto* sendR = send.getNumChannels() > 1 && sendStart == start ? send.getWritePointer (1, sendStart) : nullptr;
    const auto sendLength = sendCount;

    MyMemoryMappedPianoVoice* self[] = { this };
    int rendered = 0;

    // With a single lane, rendering stops together with the voice, so the sink receives no sample
    // past its end and the rendered count need not be read.
    MyMappedPianoRender::renderLanes<float, 1> (self, count, &rendered, [=] (int s, float l, float r) noexcept
    {
        if (outR != nullptr)
        {
            outL[s] += l;
            outR[s] += r;
        }
        else
        {
            // A mono output takes the mean of both sides, 0.5 and 0.3 giving 0.4, while the send
            // still gets left and right unmixed on the channels it has.
            outL[s] += (l + r) * 0.5f;
        }

        if (s < sendLength)
        {
            if (sendL != nullptr) sendL[s] += l;
            if (sendR != nullptr) sendR[s] += r;
        }
    });
}

//==============================================================================
struct MyMemoryMappedPianoSynthesizer::Rules
{
    using Synth = MyMemoryMappedPianoSynthesizer;
    using Voice = MyMemoryMappedPianoVoice;
    using Sound = MyMemoryMappedPianoSound;

    /** How busy the voices were when the note arrived. */
    struct NoteOnContext
    {
        bool busy;         // more than half of all voices hold a sound
        int voicesOnKey;   // voices playing the note
    };

    static NoteOnContext beginNoteOn (Synth& s, int channel, int note, float)
    {
        // Voices are counted per key before anything is released, so the context describes the
        // moment the note arrived. The note indexes this table directly and must be from 0 to 127.
        int perNote[128] = {};
        auto holding = 0;

        for (auto* v : s.voices)
        {
            if (v->currentlyPlayingSound != nullptr)
                ++holding;

            if (v->isVoiceActive() && v->currentlyPlayingNote < 128)
                ++perNote[v->currentlyPlayingNote];
        }

        // With 16 voices, 8 holding a sound is not yet busy and 9 is.
        const NoteOnContext context { 2 * holding > s.voices.size(), perNote[note] };

        // A key sounding in five or more voices loses its layer-2 voices quickly.
        if (context.busy)
            for (auto* v : s.voices)
                if (v->isVoiceActive() && v->currentlyPlayingNote < 128 && perNote[v->currentlyPlayingNote] >= 5
                    && v->isPlayingChannel (channel) && v->getLayerType() == 2)
                    v->startRelease (60.0f);

        return context;
    }

    static bool playsAtNoteOn (const Synth& s, int layerType, bool pedalDown) noexcept
    {
        // Types 4 and 5, the ones startNoteVoice gives the noise settings, sound in each layer
        // mode. An unknown mode therefore still plays them and nothing else.
        if (layerType == 4 || layerType == 5)
            return true;

        switch (s.layerMode)
        {
            // Mode 0 adds the layer-2 sound on top of layer 0 when the pedal is already down as
            // the key is struck; with the pedal up, layer 0 sounds alone.
            case 0:  return layerType == 0 || (pedalDown && layerType == 2);
            case 1:
            case 3:
            case 4:  return layerType == 0;
            case 2:  return layerType == 1;
            default: return false;
        }
    }

    // Writes the note's settings into the voice and calls startVoice last, since startNote
    // computes the increment, the filters and the fade from what is stored by then. A voice is
    // reused from note to note, so a setting left out here keeps its former value.
    static void startNoteVoice (Synth& s, Voice& v, Sound& sound, int channel, int note, float velocity, double f0)
    {
        v.setAttackTime (sound.attackMs);
        v.setReleaseTime (sound.releaseMs);
        v.position = 0.0;
        v.fadeDepth = s.fadeDepth;

        // Every layer plays at the synthesiser's tuning, the noises too (their record would
        // otherwise keep whatever tuning its last note had).
        v.pitchFactor = (double) (s.fineTune * s.referencePitchHz) / 440.0;
        v.tracksKey = true;

        if (sound.layerType == 4 || sound.layerType == 5)
        {
            // Neutral settings for the noises: they do not depend on velocity or key, and a band
            // gain of 0 dB leaves the peaking filter flat.
            v.cutoffA = 20000.0;
            v.cutoffB = 10000.0;
            v.highPassHz = 20.0;
            v.eqGainDb = 0.0;
            v.eqFreqHz = 1000.0;
            v.eqQ = 1.0;
            v.hammerFilterHz = 1000.0;
            v.hammerLevel = 1.0f;
            v.hammerOn = false;
            v.setGain (s.noiseGain);
        }
        else
        {
            // k runs from 1 at note 21 down to nearly 0 at note 108, and is clamped outside that.
            // The cutoff floor thus goes from twice the fundamental in the bass to about half of
            // it at the top; at note 69, k is 0.4545 and the floor is about 1.18 * 440 = 520 Hz.
            const auto k = juce::jlimit (0.0f, 1.0f, 1.0f - (float) (note - 21) / 88.0f);
            const auto fundamentalHz = (float) f0;

            v.cutoffA = MyPianoRanges::mapThrough (s.cutoffRange, juce::jmax (s.minCutoffHz, (0.5f + 1.5f * k) * fundamentalHz), 20000.0f,
                                            s.cutoffSkew, velocity);
            // With the soft pedal down the floor is the fundamental itself. That lowers it for
            // bass notes, where the factor is above 1, and raises it for the top notes, where the
            // factor is below 1. minCutoffHz still applies in the next step.
            const auto floorB = s.softPedalDown ? fundamentalHz : juce::jmax (s.minCutoffHz, (0.5f + 1.5f * k) * fundamentalHz);
            v.cutoffB = MyPianoRanges::mapThrough (s.cutoffRange, juce::jmax (s.minCutoffHz, floorB), 20000.0f, 2.0f, velocity);
            v.extraPoleOn = s.extraPoleOn;
            // The amount follows 1 - velocity, so the softest notes use the far end of the range.
            // The upper bound follows the fundamental but never exceeds 500 Hz.
            v.highPassHz = MyPianoRanges::mapThrough (s.highPassRange, 10.0f, juce::jmin (500.0f, fundamentalHz * s.highPassFactor), 1.0f,
                                               1.0f - velocity);
            v.eqGainDb = s.eqGainRange.convertFrom0to1 (1.0f - velocity);
            v.eqFreqHz = f0 * s.eqFreqFactor;
            v.eqQ = s.eqQ;

            // The hammer filter follows this note's cutoff, not the one the record last played.
            v.hammerFilterHz = v.cutoffA;
            v.hammerLevel = 1.0f;
            // The rise of the hammer signal takes at least 351 ms and follows the sound's decay
            // beyond that: a decayTimeMs of 200 gives 2.5 * 200 + 1 = 501 ms.
            v.hammerCoeff = (float) std::exp (-1000.0 / ((juce::jmax (350.0, 2.5 * (double) sound.decayTimeMs) + 1.0) * v.sampleRate));

            // A velocity of 1 always gives a gain of 1, and the amount sets how far softer notes
            // drop. With exponent 2 and amount 0.8, velocity 0.5 gives 0.25 * 0.8 + 0.2 = 0.4.
            const auto g0 = std::pow (velocity, s.velocityCurveExponent) * s.velocityCurveAmount + (1.0f - s.velocityCurveAmount);
            // The hammer share shrinks as velocity rises and is zero at velocity 1.
            v.hammerGain = (1.0f - std::pow (velocity, 4.0f)) * s.hammerAmount;

            if (sound.layerType == 2)
            {
                v.hammerOn = false;
                // The exponent above 1 makes this layer drop faster than layer 0 for soft notes: a
                // g0 of 0.4 becomes about 0.30 before layer2Gain.
                v.setGain (std::pow (g0, 1.3f) * s.layer2Gain);
            }
            else
            {
                v.hammerOn = true;
                v.setGain (g0);
                v.setReleaseTime (sound.releaseMs);
            }
        }

        v.setAttackTime (sound.attackMs);
        s.startVoice (&v, &sound, channel, note, velocity);
    }

    static bool strikesAgain (int layerType) noexcept   { return layerType >= 0 && layerType <= 2; }

    // Weighs the new strike against a voice already on the key. A new velocity of 0.8 against a
    // level of 0.3 is much louder (0.4 > 0.3), so the old voice may be released; a velocity of 0.1
    // against a level of 0.5 is far softer (0.5 > 0.4), so the fresh voice starts at full level
    // and fades.
    static void repeatedStrike (Synth&, const NoteOnContext& context, Voice& fresh, Voice& other, float velocity) noexcept
    {
        const auto level = other.getLevel();
        const auto muchLouder = velocity * 0.5f > level;
        // Voices start at position 0, so this spares one that has only just begun, such as another
        // layer of the same strike.
        const auto struckAWhileAgo = other.position > 10.0;

        if (context.busy)
        {
            if (muchLouder)
                other.startRelease (60.0f);
            else if (level > velocity * 4.0f)
                fresh.startAtFullLevelAndFade (500.0f);

            return;
        }

        // The release depends on how crowded the key is: above six voices it can take any layer,
        // at five or six only layer 2, and below five nothing is released here.
        if ((context.voicesOnKey > 6 && muchLouder && struckAWhileAgo)
            || ((context.voicesOnKey == 5 || context.voicesOnKey == 6) && muchLouder && struckAWhileAgo && other.getLayerType() == 2))
        {
            other.startRelease (60.0f);
            return;
        }

        if (level > velocity * 4.0f)
            fresh.startAtFullLevelAndFade (1000.0f);
    }

    static bool ignoresNoteOff (const Synth& s, int note) noexcept   { return note >= s.damperLimitNote; }
    static constexpr bool keepsReleasingVoices = true;

    struct ReleaseSource
    {
        double cutoffA, cutoffB, highPassHz, eqFreqHz, eqQ, eqGainDb;
        float level;
    };

    // The values come from the filters' coefficients, where tuneFilters put them, and are copied
    // out so that they survive the source voice being reused. The band's gain is turned back into
    // decibels because setEqBand takes it in that form.
    static ReleaseSource takeReleaseSource (const Voice& v) noexcept
    {
        const auto& eq = v.filters[8].coefficients;
        return { v.filters[0].coefficients.frequency, v.filters[1].coefficients.frequency, v.filters[7].coefficients.frequency,
                 eq.frequency, eq.Q, MyPianoDecibels::fromGain (eq.gain), v.getLevel() };
    }

    static void takeSoundTiming (Synth& s, Voice& v, const Sound& sound) noexcept
    {
        v.setAttackTime (sound.attackMs);
        v.setReleaseTime (sound.releaseMs);
        v.position = 0.0;
        v.fadeDepth = s.fadeDepth;
        v.extraPoleOn = s.extraPoleOn;
        v.pitchFactor = (double) (s.fineTune * s.referencePitchHz) / 440.0;
        v.tracksKey = true;
    }

    static void startReleaseSample (Synth& s, Voice& v, Sound& sound, const ReleaseSource& source, int channel, int note)
    {
        v.cutoffA = source.cutoffA;
        v.cutoffB = source.cutoffB;
        v.highPassHz = source.highPassHz;
        v.setEqBand (source.eqFreqHz, source.eqGainDb, source.eqQ);
        takeSoundTiming (s, v, sound);
        v.hammerOn = false;
        // The release sample is scaled by how loud the note still was: a releaseGain of 0.5 and a
        // level of 0.2 give 0.1, so a note that has nearly died away ends quietly.
        v.setGain (s.releaseGain * source.level);
        // The velocity of 1 makes the fade in startNote zero, so the release sample enters without
        // the slow swell of a soft note.
        s.startVoice (&v, &sound, channel, note, 1.0f);
    }

    static float pedalNoiseVelocity (const Synth&) noexcept     { return 1.0f; }
    static bool triggersReleaseAtPedalUp (const Voice&) noexcept { return true; }

    /** In layerMode 0 the layer-2 voices fade toward silence at their release time. */
    static void pedalUpUndamped (Synth& s, Voice& v) noexcept
    {
        if (s.layerMode == 0 && v.getLayerType() == 2)
        {
            // A target of zero makes renderLanes use the release coefficient from the next sample
            // on, and the voice ends once its envelope falls below 0.001.
            v.envTarget = 0.0f;
            v.envelope.useFreshCoefficients();
        }
    }
};

MyMemoryMappedPianoSynthesizer::MyMemoryMappedPianoSynthesizer() = default;

MyMemoryMappedPianoSynthesizer::~MyMemoryMappedPianoSynthesizer()
{
    sounds.clear();
    voices.clear();
}

MyMemoryMappedPianoVoice* MyMemoryMappedPianoSynthesizer::addVoice()
{
    const juce::ScopedLock sl (lock);
    auto* voice = Logic::addVoice (*this);
    // Room for the voice list and the lane buffers is made here, under the lock, so that
    // renderVoices need not allocate. The scratch holds four lanes for each sample of a block, on
    // two channels.
    activeVoices.ensureStorageAllocated (voices.size());
    scratch.setSize (2, 4 * maximumBlockSize);
    return voice;
}

void MyMemoryMappedPianoSynthesizer::addSound (const MyMemoryMappedPianoSound::Ptr& sound) { Logic::addSound (*this, sound); }

//==============================================================================
void MyMemoryMappedPianoSynthesizer::noteOn (int channel, int note, float velocity)           { Logic::noteOn (*this, channel, note, velocity); }
// The release velocity and the tail-off flag are not passed on, so how fast a key is let go makes
// no difference.
void MyMemoryMappedPianoSynthesizer::noteOff (int channel, int note, float, bool)             { Logic::noteOff (*this, channel, note); }
void MyMemoryMappedPianoSynthesizer::triggerRelease (MyMemoryMappedPianoVoice* voice)         { Logic::triggerRelease (*this, voice); }
void MyMemoryMappedPianoSynthesizer::allNotesOff (int channel, bool allowTailOff)             { Logic::allNotesOff (*this, channel, allowTailOff); }
void MyMemoryMappedPianoSynthesizer::handleController (int channel, int controller, int value) { Logic::handleController (*this, channel, controller, value); }
void MyMemoryMappedPianoSynthesizer::handleSustainPedal (int channel, bool down)              { Logic::handleSustainPedal (*this, channel, down); }
void MyMemoryMappedPianoSynthesizer::handleSostenutoPedal (int channel, bool down)            { Logic::handleSostenutoPedal (*this, channel, down); }
void MyMemoryMappedPianoSynthesizer::setCurrentPlaybackSampleRate (double newRate)            { Logic::setCurrentPlaybackSampleRate (*this, newRate); }
void MyMemoryMappedPianoSynthesizer::handleMidiEvent (const juce::MidiMessage& message)       { Logic::handleMidiEvent (*this, message); }

MyMemoryMappedPianoVoice* MyMemoryMappedPianoSynthesizer::findFreeVoice (MyMemoryMappedPianoSound* sound, int channel, int note, bool steal)
{
    return Logic::findFreeVoice (*this, sound, channel, note, steal);
}

MyMemoryMappedPianoVoice* MyMemoryMappedPianoSynthesizer::findVoiceToSteal (MyMemoryMappedPianoSound*, int, int note)
{
    return Logic::findVoiceToSteal (*this, note);
}

void MyMemoryMappedPianoSynthesizer::crossfadeToPedalUp (MyMemoryMappedPianoVoice* voice)
{
    if (voice == nullptr)
        return;

    const juce::ScopedLock sl (lock);

    Logic::crossfadeToPedalUp (*this, *voice, [this, voice] (MyMemoryMappedPianoVoice& v, MyMemoryMappedPianoSound& sound, int channel, int note)
    {
        const auto& old = *voice;
        // The old voice's tone, position and velocity are taken before assignNote runs, so
        // whatever that changes in the records cannot affect where and how the new voice
        // continues.
        const auto source = Rules::takeReleaseSource (old);
        const auto startOffset = old.position;
        const auto oldVelocity = old.velocity;

        v.cutoffA = source.cutoffA;
        v.cutoffB = source.cutoffB;
        v.highPassHz = source.highPassHz;
        v.setEqBand (source.eqFreqHz, source.eqGainDb, source.eqQ);
        v.hammerFilterHz = old.filters[9].coefficients.frequency;
        v.hammerGain = old.hammerGain;
        // startNote leaves the hammer level alone, so the new voice picks up the hammer rise where
        // the old one stood.
        v.hammerLevel = old.hammerLevel;
        v.hammerOn = old.hammerOn;
        v.pitchFactor = old.pitchFactor;
        v.tracksKey = true;
        v.leftGain = old.leftGain;
        v.rightGain = old.rightGain;
        v.extraPoleOn = extraPoleOn;

        // startCrossfadeNote is used in place of startVoice so that playback goes on from the old
        // offset. When the assignment is refused, the new voice is not started.
        if (Logic::assignNote (*this, &v, &sound, channel, note))
            v.startCrossfadeNote (note, oldVelocity, &sound, startOffset);
    });
}

void MyMemoryMappedPianoSynthesizer::handlePitchWheel (int, int)          { const juce::ScopedLock sl (lock); }
void MyMemoryMappedPianoSynthesizer::handleAftertouch (int, int, int)     { const juce::ScopedLock sl (lock); }
void MyMemoryMappedPianoSynthesizer::handleChannelPressure (int, int)     { const juce::ScopedLock sl (lock); }
void MyMemoryMappedPianoSynthesizer::handleProgramChange (int, int)       {}

void MyMemoryMappedPianoSynthesizer::handleSoftPedal (int, bool down)
{
    const juce::ScopedLock sl (lock);
    // The flag is read when a note starts, so pressing the pedal changes the tone of later notes
    // and leaves sounding ones as they are.
    softPedalDown = down;
}

void MyMemoryMappedPianoSynthesizer::startVoice (MyMemoryMappedPianoVoice* voice, MyMemoryMappedPianoSound* sound, int channel, int note, float velocity)
{
    if (Logic::assignNote (*this, voice, sound, channel, note))
        voice->startNote (note, velocity, sound);
}

//==============================================================================
void MyMemoryMappedPianoSynthesizer::renderVoices (juce::AudioBuffer<double>&, int, int) {}

void MyMemoryMappedPianoSynthesizer::renderVoices (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send, int startSample, int numSamples)
{
    using namespace MyMappedPianoRender;

    if (out.getNumChannels() == 0)
        return;

    const auto [start, count] = MySamplerBlocks::clampRegion (out.getNumSamples(), startSample, numSamples);

    // The send buffer takes what of the region it holds, on the channels it has.
    const auto sendChannels = juce::jmin (2, send.getNumChannels());
    // Limited to the output region: for start 100 and count 200, a send of 250 samples is filled
    // up to 250, and one of 50 samples gives 100, which means nothing is sent.
    const auto sendEnd = juce::jlimit (start, start + count, send.getNumSamples());

    activeVoices.clearQuick();

    for (auto* v : voices)
        if (canRender (*v))
            activeVoices.add (v);

    const auto stereo = out.getNumChannels() > 1;

    // The region is cut into blocks that fit the scratch buffer, which was sized for
    // maximumBlockSize samples.
    for (int from = 0; from < count; from += maximumBlockSize)
    {
        const auto length = juce::jmin (maximumBlockSize, count - from);
        auto* outL = out.getWritePointer (0, start + from);
        auto* outR = stereo ? out.getWritePointer (1, start + from) : nullptr;
        const auto sendLength = juce::jlimit (0, length, sendEnd - (start + from));

        for (int first = 0; first < activeVoices.size(); first += 4)
        {
            // Ten playable voices make groups of 4, 4 and 2. The lane count is a template
            // argument, so the switch below maps this number to a matching instance, with 1 as the
            // default.
            const auto n = juce::jmin (4, activeVoices.size() - first);
            auto* const* group = activeVoices.getRawDataPointer() + first;
            auto* scratchL = scratch.getWritePointer (0);
            auto* scratchR = scratch.getWritePointer (1);
            int rendered[4] = {};

            const auto sink = [scratchL, scratchR] (int s, Float4 l, Float4 r) noexcept
            {
                l.store (scratchL + 4 * s);
                r.store (scratchR + 4 * s);
            };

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
                // Only the first rendered[k] samples of a lane belong to the voice. Beyond them
                // the scratch holds the idle lane's output or leftovers of an earlier group.
                if (stereo)
                {
                    addChannel (outL, scratchL, k, rendered[k]);
                    addChannel (outR, scratchR, k, rendered[k]);
                }
                else
                {
                    for (int s = 0; s < rendered[k]; ++s)
                        outL[s] += (scratchL[4 * s + k] + scratchR[4 * s + k]) * 0.5f;
                }

                const auto toSend = juce::jmin (rendered[k], sendLength);

                if (sendChannels > 0)
                    addChannel (send.getWritePointer (0, start + from), scratchL, k, toSend);

                if (sendChannels > 1)
                    addChannel (send.getWritePointer (1, start + from), scratchR, k, toSend);
            }
        }

        // Voices that ended in this block must go before the next one, because renderLanes uses
        // their sound unchecked. Walking backwards keeps the remaining indices valid, and the rest
        // close up into fuller groups.
        for (int i = activeVoices.size(); --i >= 0;)
            if (! canRender (*activeVoices.getUnchecked (i)))
                activeVoices.remove (i);
    }
}

void MyMemoryMappedPianoSynthesizer::renderNextBlock (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send, const juce::MidiBuffer& midi,
                                                      int startSample, int numSamples)
{
    // renderVoices takes no lock itself and relies on this one. The MIDI handlers lock again on
    // the same thread, which is fine because JUCE's CriticalSection is re-entrant.
    const juce::ScopedLock sl (lock);
    const auto [start, count] = MySamplerBlocks::clampRegion (out.getNumSamples(), startSample, numSamples);

    MySamplerBlocks::splitAtMidiEvents (midi, start, count,
                                        [this] (const juce::MidiMessage& m) { handleMidiEvent (m); },
                                        [this, &out, &send] (int from, int num) { renderVoices (out, send, from, num); });
}
