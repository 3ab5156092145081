// The memory-mapped piano's note rules (where it differs from the shared note logic) and its
// synthesiser: voices, sounds, MIDI handlers and the block render.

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

    // Counts the voices once, and both fields of the context come from that count. When busy, it
    // thins layer 2 on every crowded key of the channel, not only on the key being struck.
    static NoteOnContext beginNoteOn (Synth& s, int channel, int note, float)
    {
        // One counter for each MIDI note. The note argument indexes this array unchecked further
        // down, so callers must pass 0 to 127.
        int perNote[128] = {};
        auto holding = 0;

        for (auto* v : s.voices)
        {
            // This counts any voice with a sound assigned, while the per-note count below also
            // requires the voice to be active, so the two totals may differ.
            if (v->currentlyPlayingSound != nullptr)
                ++holding;

            if (v->isVoiceActive() && v->currentlyPlayingNote < 128)
                ++perNote[v->currentlyPlayingNote];
        }

        // Doubling the count avoids rounding in an integer division: of 9 voices, 5 holding a
        // sound make it busy (10 > 9) and 4 do not (8). Exactly half is not busy.
        const NoteOnContext context { 2 * holding > s.voices.size(), perNote[note] };

        // A key sounding in five or more voices loses its layer-2 voices quickly.
        if (context.busy)
            for (auto* v : s.voices)
                if (v->isVoiceActive() && v->currentlyPlayingNote < 128 && perNote[v->currentlyPlayingNote] >= 5
                    && v->isPlayingChannel (channel) && v->getLayerType() == 2)
                    v->startRelease (60.0f);

        // The counts date from before the releases above, so voicesOnKey still includes layer-2
        // voices that were just told to release.
        return context;
    }

    // Types 4 and 5 start in every mode and type 3 in none. The rest depend on layerMode; in mode
    // 0 a strike with the pedal down starts both layer 0 and layer 2, and with the pedal up only
    // layer 0.
    static bool playsAtNoteOn (const Synth& s, int layerType, bool pedalDown) noexcept
    {
        if (layerType == 4 || layerType == 5)
            return true;

        switch (s.layerMode)
        {
            case 0:  return layerType == 0 || (pedalDown && layerType == 2);
            case 1:
            case 3:
            case 4:  return layerType == 0;
            case 2:  return layerType == 1;
            default: return false;
        }
    }

    // Fills the voice record first and starts it last. Voices are reused, so a setting left out
    // here keeps the value of whatever the record played before.
    static void startNoteVoice (Synth& s, Voice& v, Sound& sound, int channel, int note, float velocity, double f0)
    {
        v.setAttackTime (sound.attackMs);
        v.setReleaseTime (sound.releaseMs);
        // startNote begins at the position it finds in the record, so without this a reused voice
        // would start partway into the sample.
        v.position = 0.0;
        v.fadeDepth = s.fadeDepth;

        // Every layer plays at the synthesiser's tuning, the noises too (their record would
        // otherwise keep whatever tuning its last note had).
        v.pitchFactor = (double) (s.fineTune * s.referencePitchHz) / 440.0;
        v.tracksKey = true;

        if (sound.layerType == 4 || sound.layerType == 5)
        {
            // Noises get fixed settings that ignore note and velocity; the 0 dB gain makes the
            // peaking band flat.
            v.cutoffA = 20000.0;
            v.cutoffB = 10000.0;
            v.highPassHz = 20.0;
            v.eqGainDb = 0.0;
            v.eqFreqHz = 1000.0;
            v.eqQ = 1.0;
            v.hammerFilterHz = 1000.0;
            v.hammerLevel = 1.0f;
            v.hammerOn = false;
            // The gain comes from noiseGain alone, so the velocity does not scale it here.
            v.setGain (s.noiseGain);
        }
        else
        {
            // Falls from 1 at note 21 to 0 at note 109 and is held at those ends beyond them. The
            // factor 0.5 + 1.5k used below therefore runs from 2 in the bass to 0.5 at the top.
            const auto k = juce::jlimit (0.0f, 1.0f, 1.0f - (float) (note - 21) / 88.0f);
            const auto fundamentalHz = (float) f0;

            // The lower bound follows the fundamental. For note 69 at 440 Hz, k is about 0.4545
            // and the factor 1.1818, which gives 520 Hz. For note 21 at 27.5 Hz the product is
            // only 55 Hz, so minCutoffHz (200 by default) takes over.
            v.cutoffA = MyPianoRanges::mapThrough (s.cutoffRange, juce::jmax (s.minCutoffHz, (0.5f + 1.5f * k) * fundamentalHz), 20000.0f,
                                            s.cutoffSkew, velocity);
            // With the soft pedal down the bound is the fundamental itself, for note 69 440 Hz
            // instead of 520 Hz.
            const auto floorB = s.softPedalDown ? fundamentalHz : juce::jmax (s.minCutoffHz, (0.5f + 1.5f * k) * fundamentalHz);
            // The soft-pedal bound has not been limited yet, so minCutoffHz is applied again here;
            // otherwise low notes would pass a bound below it.
            v.cutoffB = MyPianoRanges::mapThrough (s.cutoffRange, juce::jmax (s.minCutoffHz, floorB), 20000.0f, 2.0f, velocity);
            v.extraPoleOn = s.extraPoleOn;
            // The upper bound is capped at 500 Hz: with a factor of 1.2, a 220 Hz note gives 264
            // Hz, but a 440 Hz note would give 528 Hz and is held at 500. The proportion is 1 −
            // velocity, the reverse of the cutoffs.
            v.highPassHz = MyPianoRanges::mapThrough (s.highPassRange, 10.0f, juce::jmin (500.0f, fundamentalHz * s.highPassFactor), 1.0f,
                                               1.0f - velocity);
            v.eqGainDb = MyPianoRanges::mapProportion (s.eqGainRange, 1.0f - velocity);
            v.eqFreqHz = f0 * s.eqFreqFactor;
            v.eqQ = s.eqQ;

            // The hammer filter follows this note's cutoff, not the one the record last played.
            v.hammerFilterHz = v.cutoffA;
            // The filtered copy fades in as this level decays, so each strike has to begin again
            // from 1.
            v.hammerLevel = 1.0f;
            // A per-sample multiplier that brings the level down to 1/e in the given time. A
            // decayTimeMs of 200 gives 2.5 × 200 + 1 = 501 ms; at 140 or less the 350 ms floor
            // applies, giving 351 ms. v.sampleRate must already be set.
            v.hammerCoeff = (float) std::exp (-1000.0 / ((juce::jmax (350.0, 2.5 * (double) sound.decayTimeMs) + 1.0) * v.sampleRate));

            // velocityCurveAmount blends between a constant gain of 1 (amount 0) and the full
            // power curve (amount 1). With amount 0.5, exponent 2 and velocity 0.5 the gain is
            // 0.25 × 0.5 + 0.5 = 0.625.
            const auto g0 = std::pow (velocity, s.velocityCurveExponent) * s.velocityCurveAmount + (1.0f - s.velocityCurveAmount);
            // The hammer share shrinks as the strike gets harder: with hammerAmount 0.3 it is
            // about 0.28 at velocity 0.5 and 0 at velocity 1.
            v.hammerGain = (1.0f - std::pow (velocity, 4.0f)) * s.hammerAmount;

            if (sound.layerType == 2)
            {
                v.hammerOn = false;
                // The exponent makes layer 2 drop off faster than the main layer on soft notes: a
                // g0 of 0.5 becomes about 0.41, then about 0.2 with layer2Gain at 0.5.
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
        // Must come after all the settings above, because startNote tunes the filters from them.
        s.startVoice (&v, &sound, channel, note, velocity);
    }

    static bool strikesAgain (int layerType) noexcept   { return layerType >= 0 && layerType <= 2; }

    // Compares a voice already on the key with the fresh one and either releases the old voice or
    // softens the new one's entry. The two loudness tests exclude each other, since a level cannot
    // be below half the velocity and above four times it.
    static void repeatedStrike (Synth&, const NoteOnContext& context, Voice& fresh, Voice& other, float velocity) noexcept
    {
        const auto level = other.getLevel();
        // At velocity 0.8, a voice whose level is below 0.4 counts as much quieter than the new
        // strike.
        const auto muchLouder = velocity * 0.5f > level;
        // Outside the busy case, a voice that has barely moved into its sample is not released.
        const auto struckAWhileAgo = other.position > 10.0;

        // When busy, neither the number of voices on the key nor the position matters: a much
        // quieter voice is released at once.
        if (context.busy)
        {
            if (muchLouder)
                other.startRelease (60.0f);
            else if (level > velocity * 4.0f)
                fresh.startAtFullLevelAndFade (500.0f);

            return;
        }

        // Seven or more voices on the key allow any layer to be released, five or six only layer
        // 2, and four or fewer none.
        if ((context.voicesOnKey > 6 && muchLouder && struckAWhileAgo)
            || ((context.voicesOnKey == 5 || context.voicesOnKey == 6) && muchLouder && struckAWhileAgo && other.getLayerType() == 2))
        {
            other.startRelease (60.0f);
            return;
        }

        // A soft strike under a loud voice, such as velocity 0.1 against a level of 0.5, takes the
        // fade start, here with 1000 instead of the 500 used when busy.
        if (level > velocity * 4.0f)
            fresh.startAtFullLevelAndFade (1000.0f);
    }

    // The limit note itself is included: with 90, note 89 still answers note-off and note 90 does
    // not.
    static bool ignoresNoteOff (const Synth& s, int note) noexcept   { return note >= s.damperLimitNote; }
    static constexpr bool keepsReleasingVoices = true;

    // Holds copies rather than a pointer to the voice, so the values stay valid when that voice
    // changes afterwards.
    struct ReleaseSource
    {
        double cutoffA, cutoffB, highPassHz, eqFreqHz, eqQ, eqGainDb;
        float level;
    };

    static ReleaseSource takeReleaseSource (const Voice& v) noexcept
    {
        // The array counts from 0, so index 8 is the peaking band F9 and index 7 the high-pass F8.
        // F1 and F2, at 0 and 1, are not run but still carry the tuned cutoffs.
        const auto& eq = v.filters[8].coefficients;
        // The band stores its gain as a linear factor, while setEqBand expects decibels, hence the
        // conversion.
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
        // With fineTune 1 and referencePitchHz 442 this is 442 / 440, about 1.0045; at 440 it is
        // exactly 1.
        v.pitchFactor = (double) (s.fineTune * s.referencePitchHz) / 440.0;
        v.tracksKey = true;
    }

    // Gives the release sample the filter settings of the note it follows, while its timing comes
    // from its own sound.
    static void startReleaseSample (Synth& s, Voice& v, Sound& sound, const ReleaseSource& source, int channel, int note)
    {
        v.cutoffA = source.cutoffA;
        v.cutoffB = source.cutoffB;
        v.highPassHz = source.highPassHz;
        v.setEqBand (source.eqFreqHz, source.eqGainDb, source.eqQ);
        takeSoundTiming (s, v, sound);
        v.hammerOn = false;
        // Scaling by the level of the source voice makes a note that has nearly died away leave an
        // equally faint release: releaseGain 1 and level 0.3 give 0.3.
        v.setGain (s.releaseGain * source.level);
        s.startVoice (&v, &sound, channel, note, 1.0f);
    }

    static float pedalNoiseVelocity (const Synth&) noexcept     { return 1.0f; }
    static bool triggersReleaseAtPedalUp (const Voice&) noexcept { return true; }

    /** In layerMode 0 the layer-2 voices fade toward silence at their release time. */
    static void pedalUpUndamped (Synth& s, Voice& v) noexcept
    {
        // In this mode playsAtNoteOn starts layer 2 only while the pedal is down, so lifting the
        // pedal takes that layer away again. Other modes and layers are left as they are.
        if (s.layerMode == 0 && v.getLayerType() == 2)
        {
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
    // Reserving a slot for each voice here lets renderVoices fill the list without allocating on
    // the audio thread.
    activeVoices.ensureStorageAllocated (voices.size());
    // Each channel holds four interleaved voices of maximumBlockSize samples, 4096 floats. Without
    // voices the buffer stays unsized, but then no group is rendered either.
    scratch.setSize (2, 4 * maximumBlockSize);
    return voice;
}

void MyMemoryMappedPianoSynthesizer::addSound (const MyMemoryMappedPianoSound::Ptr& sound) { Logic::addSound (*this, sound); }

//==============================================================================
void MyMemoryMappedPianoSynthesizer::noteOn (int channel, int note, float velocity)           { Logic::noteOn (*this, channel, note, velocity); }
// The release velocity and the tail-off flag are not passed on, so they do not affect how a note
// ends.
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

// Only the note is passed to the shared logic; the sound and the channel do not influence the
// choice.
MyMemoryMappedPianoVoice* MyMemoryMappedPianoSynthesizer::findVoiceToSteal (MyMemoryMappedPianoSound*, int, int note)
{
    return Logic::findVoiceToSteal (*this, note);
}

// The shared logic supplies the new voice and its sound; the callback copies the tone of the old
// voice into it, so the two match during the crossfade.
void MyMemoryMappedPianoSynthesizer::crossfadeToPedalUp (MyMemoryMappedPianoVoice* voice)
{
    if (voice == nullptr)
        return;

    const juce::ScopedLock sl (lock);

    Logic::crossfadeToPedalUp (*this, *voice, [this, voice] (MyMemoryMappedPianoVoice& v, MyMemoryMappedPianoSound& sound, int channel, int note)
    {
        const auto& old = *voice;
        const auto source = Rules::takeReleaseSource (old);
        // The new sample enters at the point the old one has reached, which keeps both aligned in
        // time.
        const auto startOffset = old.position;
        const auto oldVelocity = old.velocity;

        v.cutoffA = source.cutoffA;
        v.cutoffB = source.cutoffB;
        v.highPassHz = source.highPassHz;
        v.setEqBand (source.eqFreqHz, source.eqGainDb, source.eqQ);
        v.hammerFilterHz = old.filters[9].coefficients.frequency;
        v.hammerGain = old.hammerGain;
        // Carrying the level over continues the hammer fade-in where it stood; the value 1 used
        // for a new strike would begin it again.
        v.hammerLevel = old.hammerLevel;
        v.hammerOn = old.hammerOn;
        v.pitchFactor = old.pitchFactor;
        v.tracksKey = true;
        // Both gains are copied directly, so the new voice keeps the level and the left-right
        // balance without working out the velocity curve again.
        v.leftGain = old.leftGain;
        v.rightGain = old.rightGain;
        v.extraPoleOn = extraPoleOn;

        // startVoice is not used here because it would call startNote, which knows nothing of the
        // offset. If the assignment fails, the voice is not started.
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
    // startNoteVoice reads this flag when it sets up a note, so the cutoffs of voices already set
    // up keep their values.
    softPedalDown = down;
}

// The caller must have filled the voice's settings beforehand. When assignNote refuses, the voice
// stays unstarted.
void MyMemoryMappedPianoSynthesizer::startVoice (MyMemoryMappedPianoVoice* voice, MyMemoryMappedPianoSound* sound, int channel, int note, float velocity)
{
    if (Logic::assignNote (*this, voice, sound, channel, note))
        voice->startNote (note, velocity, sound);
}

//==============================================================================
void MyMemoryMappedPianoSynthesizer::renderVoices (juce::AudioBuffer<double>&, int, int) {}

// Renders the voices four at a time into interleaved scratch memory, then adds each lane to the
// outputs. It adds to what the buffers hold and never clears them.
void MyMemoryMappedPianoSynthesizer::renderVoices (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send, int startSample, int numSamples)
{
    using namespace MyMappedPianoRender;

    if (out.getNumChannels() == 0)
        return;

    const auto [start, count] = MySamplerBlocks::clampRegion (out.getNumSamples(), startSample, numSamples);

    // The send buffer takes what of the region it holds, on the channels it has.
    const auto sendChannels = juce::jmin (2, send.getNumChannels());
    // For a region of 100 to 500, a send buffer of 300 samples ends at 300; one of 50 samples
    // gives 100, an empty region.
    const auto sendEnd = juce::jlimit (start, start + count, send.getNumSamples());

    activeVoices.clearQuick();

    for (auto* v : voices)
        if (canRender (*v))
            activeVoices.add (v);

    const auto stereo = out.getNumChannels() > 1;

    // The scratch buffer holds maximumBlockSize samples per voice, so longer regions are split:
    // 2500 samples become 1024, 1024 and 452.
    for (int from = 0; from < count; from += maximumBlockSize)
    {
        const auto length = juce::jmin (maximumBlockSize, count - from);
        auto* outL = out.getWritePointer (0, start + from);
        auto* outR = stereo ? out.getWritePointer (1, start + from) : nullptr;
        // Once a block begins past the end of the send region the difference turns negative, and
        // the limit makes it 0.
        const auto sendLength = juce::jlimit (0, length, sendEnd - (start + from));

        for (int first = 0; first < activeVoices.size(); first += 4)
        {
            const auto n = juce::jmin (4, activeVoices.size() - first);
            // Points straight into the list, so the list must not change until all groups of this
            // block are done.
            auto* const* group = activeVoices.getRawDataPointer() + first;
            auto* scratchL = scratch.getWritePointer (0);
            auto* scratchR = scratch.getWritePointer (1);
            // Samples written for each lane. The scratch buffer is not cleared between groups, so
            // anything beyond a lane's count must not be read.
            int rendered[4] = {};

            const auto sink = [scratchL, scratchR] (int s, Float4 l, Float4 r) noexcept
            {
                // Sample s of lane k lands at index 4s + k; sample 10 of lane 2, for example, is
                // at 42.
                l.store (scratchL + 4 * s);
                r.store (scratchR + 4 * s);
            };

            // The lane count is a template argument, so it has to be chosen by a switch. The loop
            // guarantees 1 to 4, which leaves only 1 for the default.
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
                if (stereo)
                {
                    addChannel (outL, scratchL, k, rendered[k]);
                    addChannel (outR, scratchR, k, rendered[k]);
                }
                else
                {
                    // A mono output gets the average of both sides, while the send below still
                    // receives left and right separately.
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

        // Drops voices that finished in this block, so the next block forms its groups from the
        // remaining ones. Going backwards keeps a removal from shifting entries not yet visited.
        for (int i = activeVoices.size(); --i >= 0;)
            if (! canRender (*activeVoices.getUnchecked (i)))
                activeVoices.remove (i);
    }
}

void MyMemoryMappedPianoSynthesizer::renderNextBlock (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send, const juce::MidiBuffer& midi,
                                                      int startSample, int numSamples)
{
    // The handlers called below take this lock again on the same thread, which works because
    // juce::CriticalSection is re-entrant.
    const juce::ScopedLock sl (lock);
    const auto [start, count] = MySamplerBlocks::clampRegion (out.getNumSamples(), startSample, numSamples);

    // Events can start or stop voices between two stretches of audio, which is why renderVoices
    // rebuilds its list of active voices on every call.
    MySamplerBlocks::splitAtMidiEvents (midi, start, count,
                                        [this] (const juce::MidiMessage& m) { handleMidiEvent (m); },
                                        [this, &out, &send] (int from, int num) { renderVoices (out, send, from, num); });
}
