/*
 * Checks the note logic of MyPianoSynthesizer without rendering a sample: which voices start,
 * which fade and with what settings. Piano sets up a synthesiser whose events enter either as
 * MIDI, through filtering and transposition, or directly through noteOn and noteOff. The tests
 * then look voices up by key and layer and read their fields. As nothing renders, levels and
 * positions stay as the start left them, and setLevel or a direct assignment stands for what a
 * render would have produced before the next event.
 */
#include "sampler/SamplerTestSupport.h"

using samplertest::makePianoSound;

namespace
{
    constexpr double rate = 48000.0;

    struct Piano
    {
        explicit Piano (int numVoices = 8)
        {
            for (int i = 0; i < numVoices; ++i)
                synth.addVoice();

            // Set once the voices exist, since the call passes the rate on to them.
            synth.setCurrentPlaybackSampleRate (rate);
        }

        // The synthesiser shares ownership of the sound, so the returned pointer stays valid after
        // the local one is gone, for as long as the Piano keeps the sound.
        MyRAMPianoSound* add (int layerType, int low = 0, int high = 127)
        {
            auto s = makePianoSound (layerType, low, high);
            synth.addSound (s);
            return s.get();
        }

        // A negative layerType accepts all layers. Voices that are fading out count as playing
        // until they are cleared, and the result is in voice order, not in the order of the
        // strikes.
        std::vector<MyPianoVoice*> playing (int note, int layerType = -1) const
        {
            std::vector<MyPianoVoice*> found;

            for (int i = 0; i < synth.getNumVoices(); ++i)
            {
                auto* v = synth.getVoice (i);

                if (v->isVoiceActive() && v->currentlyPlayingNote == note && (layerType < 0 || v->getLayerType() == layerType))
                    found.push_back (v);
            }

            return found;
        }

        MyPianoVoice* only (int note, int layerType = -1) const
        {
            const auto found = playing (note, layerType);
            // Uses EXPECT because ASSERT returns without a value and cannot stand in a function
            // that returns one. A failed count therefore still yields the first match, or null,
            // which callers must check before use.
            EXPECT_EQ (found.size(), 1u) << "note " << note << " layer " << layerType;
            return found.empty() ? nullptr : found.front();
        }

        int numActive() const
        {
            auto n = 0;

            for (int i = 0; i < synth.getNumVoices(); ++i)
                n += synth.getVoice (i)->isVoiceActive() ? 1 : 0;

            return n;
        }

        // Takes the full MIDI path. Tests that call synth.noteOn directly bypass the channel
        // filter, the muting, the transposition and the velocity range.
        void midi (const juce::MidiMessage& m)   { synth.handleMidiEvent (m); }
        void pedal (bool down)                   { midi (juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0)); }

        MyPianoSynthesizer synth;
    };

    /** Makes a voice as loud as level, as its render would have left it. */
    void setLevel (MyPianoVoice& v, float level)
    {
        // With decay and envelope at 1 the voice's level is its gain alone, so the number passed
        // in is the one that the strike, release and stealing rules compare.
        v.leftGain = v.rightGain = level;
        v.decayLevel = 1.0f;
        v.envValue = 1.0f;
    }

    float coefficient (float ms)   { return MyVoiceEnvelope::coefficientFor (ms, rate); }
}

TEST (PianoSynthesizer, MidiIsFilteredMutedAndTransposedBeforeItReachesTheHandlers)
{
    struct Case
    {
        bool muteFiveKeys;
        int transposeA, transposeC, channelFilter, channel, note;
        int expectedNote;   // -1: nothing plays
    };

    // The two transpositions add up, and a sum outside 0 to 127 drops the note: 120 + 10 = 130 and
    // 5 − 5 − 3 = −3 play nothing, while 125 + 2 = 127 is the last key that still plays.
    const Case cases[] = {
        { true,   0, 0, 0, 1, 49, -1 },     // muted as received
        { true,   1, 0, 0, 1, 48, 49 },     // transposed onto a muted key: plays
        { true,  -1, 0, 0, 1, 49, -1 },     // the test uses the received note
        { true,   0, 0, 0, 1, 50, 50 },
        { false,  0, 0, 0, 1, 58, 58 },
        { false,  0, 0, 3, 1, 60, -1 },     // channel filter
        { false,  0, 0, 3, 3, 60, 60 },
        { false,  0, 0, 0, 9, 60, 60 },     // no filter: any channel, handled as channel 1
        { false, 10, 0, 0, 1, 120, -1 },    // transposed past the last key
        { false, -5, -3, 0, 1, 5, -1 },     // below the first key
        { false,  0, 2, 0, 1, 125, 127 },
    };

    for (const auto& c : cases)
    {
        Piano p;
        p.add (0);
        p.synth.muteFiveKeys = c.muteFiveKeys;
        p.synth.transposeA = c.transposeA;
        p.synth.transposeC = c.transposeC;
        p.synth.midiChannel = c.channelFilter;

        p.midi (juce::MidiMessage::noteOn (c.channel, c.note, 0.5f));

        if (c.expectedNote < 0)
        {
            EXPECT_EQ (p.numActive(), 0) << c.note << " on channel " << c.channel;
            // A dropped note must not be recorded as held either, or later pedal events would act
            // on a key that never sounded.
            EXPECT_EQ (p.synth.keysDown.countNumberOfSetBits(), 0);
            continue;
        }

        auto* v = p.only (c.expectedNote);
        ASSERT_NE (v, nullptr) << c.note;
        EXPECT_EQ (v->currentPlayingMidiChannel, 1);
        EXPECT_TRUE (p.synth.keysDown[c.expectedNote]);

        // Sends the received note number, not the transposed one: note-off has to go through the
        // same mapping as note-on, or the key would hang.
        p.midi (juce::MidiMessage::noteOff (c.channel, c.note));
        EXPECT_FALSE (p.synth.keysDown[c.expectedNote]);
        EXPECT_TRUE (v->releasing);
    }
}

TEST (PianoSynthesizer, SustainPedalFollowsTheThreshold)
{
    // As a fraction of 127 the values lie on either side of the threshold: 63 gives 0.496 and 64
    // gives 0.504, 101 gives 0.795 and 102 gives 0.803. The last case shows that a value equal to
    // the threshold counts as down.
    const struct { float threshold; int value; bool down; } cases[] = {
        { 0.5f, 63, false }, { 0.5f, 64, true }, { 0.8f, 101, false }, { 0.8f, 102, true }, { 0.0f, 0, true },
    };

    for (const auto& c : cases)
    {
        Piano p;
        p.synth.sustainThreshold = c.threshold;
        p.midi (juce::MidiMessage::controllerEvent (1, 64, c.value));
        EXPECT_EQ (p.synth.sustainPedalsDown[1], c.down) << c.threshold << " " << c.value;
    }
}

TEST (PianoSynthesizer, LayerChoiceFollowsTheModeAndThePedal)
{
    struct Case
    {
        int layerMode;
        bool pedalDown;
        std::vector<int> expectedLayers;
    };

    // Mode 0 follows the pedal, layer 0 up and layer 1 down. Mode 1 keeps layer 0 in both
    // positions, mode 2 picks layer 1 with the pedal up, and mode 3 picks layer 0 with it down. An
    // unknown mode such as 7 plays no string layer, but layer 4 sounds all the same.
    const Case cases[] = {
        { 0, false, { 0, 4 } }, { 0, true, { 1, 4 } }, { 1, false, { 0, 4 } }, { 1, true, { 0, 4 } },
        { 2, false, { 1, 4 } }, { 3, true, { 0, 4 } }, { 7, false, { 4 } },
    };

    for (const auto& c : cases)
    {
        Piano p;

        for (int layer = 0; layer <= 4; ++layer)
            p.add (layer);

        p.synth.layerMode = c.layerMode;
        // The pedal goes first, because the layer is chosen when the note starts.
        p.pedal (c.pedalDown);
        p.midi (juce::MidiMessage::noteOn (1, 60, 0.7f));

        std::vector<int> layers;

        for (auto* v : p.playing (60))
            layers.push_back (v->getLayerType());

        // Sorted because the order in which layers take voices is not part of what is tested.
        std::sort (layers.begin(), layers.end());
        EXPECT_EQ (layers, c.expectedLayers) << "mode " << c.layerMode << (c.pedalDown ? ", pedal down" : "");
    }
}

TEST (PianoSynthesizer, NoteSettingsFollowKeyAndVelocity)
{
    struct Case
    {
        int note;
        float velocity;
        double cutoffA, cutoffB, highPassHz, eqGainDb;
    };

    // A4: the key factor is 0.5 + 1.5 × (1 − 48 / 88) = 1.18182, so the first cutoff's floor is 520 Hz.
    const Case cases[] = {
        { 69, 0.0f, 440.0 * (0.5 + 1.5 * (1.0 - 48.0 / 88.0)), 440.0, 500.0, 6.0 },
        { 69, 1.0f, 20000.0, 20000.0, 10.0, 0.0 },
        { 21, 0.0f, 400.0, 400.0, 10.0 + (27.5 * 1.2 - 10.0), 6.0 },   // floors at minCutoffHz
        { 108, 0.0f, (0.5 + 1.5 / 88.0) * 4186.009, 4186.009, 500.0, 6.0 },
    };

    for (const auto& c : cases)
    {
        Piano p;
        p.add (0);
        p.synth.minCutoffHz = 400.0f;
        p.synth.extraPoleOn = true;
        // Called directly, so velocity 0 is a real, softest strike here and not a MIDI note-off.
        p.synth.noteOn (1, c.note, c.velocity);

        auto* v = p.only (c.note);
        ASSERT_NE (v, nullptr);
        const auto tolerance = 1.0e-3 * c.cutoffA;

        EXPECT_NEAR (v->cutoffA, c.cutoffA, tolerance) << c.note << " " << c.velocity;
        EXPECT_NEAR (v->cutoffB, c.cutoffB, 1.0e-3 * c.cutoffB) << c.note << " " << c.velocity;
        EXPECT_NEAR (v->highPassHz, c.highPassHz, 1.0e-3) << c.note << " " << c.velocity;
        EXPECT_NEAR (v->eqGainDb, c.eqGainDb, 1.0e-6);
        EXPECT_NEAR (v->eqFreqHz, 440.0 * std::pow (2.0, (c.note - 69) / 12.0), 1.0e-3);
        EXPECT_TRUE (v->extraPoleOn);

        // The filters take the settings at the start (F4 at 1.5 × cutoffA only while below Nyquist).
        EXPECT_NEAR (v->filters[0].coefficients.frequency, juce::jmin (c.cutoffA, 0.499 * rate), tolerance);
        EXPECT_NEAR (v->filters[1].coefficients.frequency, juce::jmin (c.cutoffB, 0.499 * rate), 1.0e-3 * c.cutoffB);
        EXPECT_NEAR (v->filters[2].coefficients.frequency, v->filters[0].coefficients.frequency, 1.0e-9);
        EXPECT_NEAR (v->filters[4].coefficients.frequency, c.highPassHz, 1.0e-3);
        // The filter holds a linear gain while the voice holds decibels: 6 dB is about 1.995.
        EXPECT_NEAR (v->filters[5].coefficients.gain, std::pow (10.0, c.eqGainDb / 20.0), 1.0e-6);

        // The loudest case is left out: 1.5 × 20000 = 30000 Hz lies above the 24000 Hz Nyquist
        // limit.
        if (c.cutoffA * 1.5 < 0.5 * rate)
        {
            EXPECT_NEAR (v->filters[3].coefficients.frequency, 1.5 * c.cutoffA, 1.5 * tolerance);
        }
    }
}

TEST (PianoSynthesizer, VelocityCurveTuningAndNoiseLayers)
{
    Piano p;
    // One key per sound, so each of the two notes starts one voice and only() finds it.
    p.add (0, 60, 60);
    p.add (4, 61, 61);
    p.synth.velocityCurveAmount = 0.6f;
    p.synth.velocityCurveExponent = 2.0f;
    p.synth.tuneFactorA = 1.01f;
    p.synth.tuneFactorB = 0.99f;
    p.synth.referencePitchHz = 442.0f;
    p.synth.velocityRange = { 0.0f, 0.8f };

    p.midi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127));
    p.midi (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 127));

    // The range maps the MIDI velocity first: 1 becomes 0.8.
    auto* note = p.only (60);
    EXPECT_FLOAT_EQ (note->velocity, 0.8f);
    // 0.8² × 0.6 + 0.4 = 0.784: the curve amount weighs the velocity term and the rest is
    // constant.
    EXPECT_FLOAT_EQ (note->leftGain, 0.64f * 0.6f + 0.4f);
    EXPECT_EQ (note->rightGain, note->leftGain);
    EXPECT_NEAR (note->pitchFactor, 1.01 * 0.99 * 442.0 / 440.0, 1.0e-6);
    EXPECT_NEAR (note->increment, note->pitchFactor, 1.0e-9);   // the root note at the source's rate

    auto* noise = p.only (61);
    // The noise layer has a curve of its own without the constant part: 0.8^1.2 × 0.6 is about
    // 0.459.
    EXPECT_FLOAT_EQ (noise->leftGain, std::pow (0.8f, 1.2f) * 0.6f);
    // The noise gets round, fixed filter settings here in place of values worked out from its key.
    EXPECT_EQ (noise->cutoffA, 20000.0);
    EXPECT_EQ (noise->cutoffB, 10000.0);
    EXPECT_EQ (noise->highPassHz, 20.0);
    EXPECT_EQ (noise->eqGainDb, 0.0);
    EXPECT_EQ (noise->eqFreqHz, 1000.0);
    // Key 61 is a semitone above the root, so the noise is transposed with the key and takes the
    // same tuning factors.
    EXPECT_NEAR (noise->increment, std::pow (2.0, 1.0 / 12.0) * noise->pitchFactor, 1.0e-9);

    // The start: attenuated to 0.5 + 0.5 v², envelope levels at 0.002, the sound's attack in use.
    EXPECT_FLOAT_EQ (note->fade, 1.0f - (0.5f + 0.5f * 0.64f));
    EXPECT_EQ (note->envelope.levels[0], 0.002f);
    EXPECT_EQ (note->envTarget, 1.0f);
    EXPECT_FLOAT_EQ (note->envelope.currentAttackCoeff, coefficient (2.0f));
    // The added 0.001 ms keeps the divisor above zero even for a decay time of 0.
    EXPECT_FLOAT_EQ (note->decayCoeff, (float) std::exp (-1000.0 / ((4000.0 + 0.001) * 48000.0)));
}

TEST (PianoSynthesizer, RepeatedStrikesOfASoundingKey)
{
    // In the last case 4 × 0.2 equals the old level of 0.8 exactly, also in float. It does not
    // count as much softer, so the comparison has to be a strict one.
    const struct { const char* name; float oldLevel, velocity; bool oldSuperseded, newFadesAtOnce; } cases[] = {
        { "louder strike", 0.3f, 0.5f, true, false },
        { "much softer strike", 0.9f, 0.2f, false, true },   // 0.9 > 4 × 0.2
        { "similar strike", 0.6f, 0.5f, false, false },
        { "soft but not a quarter", 0.8f, 0.2f, false, false },
    };

    for (const auto& c : cases)
    {
        Piano p;
        p.add (0);
        p.synth.noteOn (1, 60, 0.5f);
        auto* old = p.only (60);
        ASSERT_NE (old, nullptr);
        setLevel (*old, c.oldLevel);

        p.synth.noteOn (1, 60, c.velocity);
        // A superseded voice fades instead of being cut off, so both voices are active right after
        // the second strike.
        ASSERT_EQ (p.playing (60).size(), 2u) << c.name;
        auto* fresh = p.playing (60)[0] == old ? p.playing (60)[1] : p.playing (60)[0];

        EXPECT_EQ (old->releasing, c.oldSuperseded) << c.name;
        EXPECT_EQ (old->mayTriggerRelease, ! c.oldSuperseded) << c.name;

        if (c.oldSuperseded)
        {
            EXPECT_FLOAT_EQ (old->envelope.currentReleaseCoeff, coefficient (200.0f)) << c.name;
        }

        EXPECT_EQ (fresh->releasing, c.newFadesAtOnce) << c.name;

        if (c.newFadesAtOnce)
        {
            // A strike that fades at once skips its attack: the envelope starts at full level and
            // heads straight for 0 with a time of 1000 ms.
            EXPECT_EQ (fresh->envelope.levels[0], 1.0f);
            EXPECT_EQ (fresh->envValue, 1.0f);
            EXPECT_EQ (fresh->envTarget, 0.0f);
            EXPECT_FLOAT_EQ (fresh->envelope.currentReleaseCoeff, coefficient (1000.0f));
        }
    }
}

TEST (PianoSynthesizer, NoteOffReleasesAndStartsTheReleaseSample)
{
    const struct { bool releaseSamplesOn, pedalDown; } cases[] = { { true, false }, { false, false }, { true, true } };

    for (const auto& c : cases)
    {
        Piano p;
        p.add (0);
        p.add (3);
        p.synth.releaseSamplesOn = c.releaseSamplesOn;
        p.synth.releaseGain = 0.5f;

        p.synth.noteOn (1, 64, 0.8f);
        auto* voice = p.only (64, 0);
        ASSERT_NE (voice, nullptr);
        setLevel (*voice, 0.6f);
        // The pedal moves after the strike. Had it been down before, the default mode would have
        // asked for layer 1, which this piano does not have.
        p.pedal (c.pedalDown);

        p.synth.noteOff (1, 64, 0.0f, true);
        // The key is recorded as up even while the pedal holds the note, so that lifting the pedal
        // later knows what to damp.
        EXPECT_FALSE (voice->keyIsDown);

        if (c.pedalDown)
        {
            EXPECT_FALSE (voice->releasing);
            EXPECT_TRUE (p.playing (64, 3).empty());
            continue;
        }

        EXPECT_TRUE (voice->releasing);
        // The string fades in 300 ms when a release sample sounds with it and in 450 ms when it
        // ends alone.
        EXPECT_FLOAT_EQ (voice->envelope.currentReleaseCoeff, coefficient (c.releaseSamplesOn ? 300.0f : 450.0f));

        const auto releaseVoices = p.playing (64, 3);

        if (! c.releaseSamplesOn)
        {
            EXPECT_TRUE (releaseVoices.empty());
            continue;
        }

        ASSERT_EQ (releaseVoices.size(), 1u);
        auto* r = releaseVoices.front();
        // releaseGain times the voice's level at note-off, 0.5 × 0.6 = 0.3, so a note that has
        // died away gets a quiet release sample.
        EXPECT_FLOAT_EQ (r->leftGain, 0.5f * 0.6f);
        EXPECT_EQ (r->velocity, 1.0f);
        // The settings are read back from the filters of the ending voice, so the release sample
        // continues with its tone and not with one computed from its own velocity of 1.
        EXPECT_EQ (r->cutoffA, voice->filters[0].coefficients.frequency);
        EXPECT_EQ (r->cutoffB, voice->filters[1].coefficients.frequency);
        EXPECT_EQ (r->highPassHz, voice->filters[4].coefficients.frequency);
        EXPECT_EQ (r->eqFreqHz, voice->filters[5].coefficients.frequency);
        EXPECT_NEAR (r->eqGainDb, 20.0 * std::log10 (voice->filters[5].coefficients.gain), 1.0e-9);

        // A second release sample of the key fades the first over 100 ms.
        voice->clearCurrentNote();
        p.synth.noteOn (1, 64, 0.8f);
        setLevel (*p.only (64, 0), 0.6f);
        p.synth.noteOff (1, 64, 0.0f, true);
        EXPECT_TRUE (r->releasing);
        EXPECT_FLOAT_EQ (r->envelope.currentReleaseCoeff, coefficient (100.0f));
        EXPECT_EQ (p.playing (64, 3).size(), 2u);
    }
}

TEST (PianoSynthesizer, AReleaseOrCrossfadeThatFindsNoVoiceStartsNothing)
{
    // Stealing off and every voice busy: the release sample and the pedal-up crossfade find no
    // voice and must leave the voices as they are.
    Piano p (2);
    p.add (1);
    p.add (0);
    p.add (3);
    p.synth.shouldStealNotes = false;

    // With the pedal down each strike picks layer 1, so the two notes fill both voices and lifting
    // the pedal has something to crossfade.
    p.pedal (true);
    p.synth.noteOn (1, 60, 0.8f);
    p.synth.noteOn (1, 62, 0.8f);
    ASSERT_EQ (p.numActive(), 2);

    auto* held = p.only (60, 1);
    p.pedal (false);   // key 60 held: crossfade to layer 0, no voice for it
    // The old voice fades although nothing replaces it: the pedal is up, and the pedal-down layer
    // must not ring on.
    EXPECT_TRUE (held->releasing);
    EXPECT_TRUE (p.playing (60, 0).empty());

    p.synth.noteOff (1, 62, 0.0f, true);   // release sample, no voice for it
    EXPECT_TRUE (p.playing (62, 3).empty());

    auto* voice = p.only (62, 1);
    // Cleared so that the direct call below gets a voice that does not count as released already.
    voice->releasing = false;
    p.synth.triggerRelease (voice);
    // Both functions must accept null and do nothing.
    p.synth.triggerRelease (nullptr);
    p.synth.crossfadeToPedalUp (held, 10.0f);
    p.synth.crossfadeToPedalUp (nullptr, 10.0f);
    EXPECT_EQ (p.numActive(), 2);
}

TEST (PianoSynthesizer, PedalUpCrossfadesAHeldNoteToItsPedalUpLayer)
{
    Piano p;
    auto* pedalUpLayer = p.add (0);
    auto* pedalDownLayer = p.add (1);

    for (auto* s : { pedalUpLayer, pedalDownLayer })
        s->reader = samplertest::readerInMemory (*s->data, 48000.0);

    p.pedal (true);
    p.synth.noteOn (1, 69, 0.7f);
    auto* old = p.only (69, 1);
    ASSERT_NE (old, nullptr);
    old->position = 1234.25;
    setLevel (*old, 0.4f);

    p.pedal (false);

    auto* fresh = p.only (69, 0);
    ASSERT_NE (fresh, nullptr);

    // Twenty periods of the fundamental, so low notes crossfade more slowly: at 440 Hz it is 45.45
    // ms, at 220 Hz it would be twice that.
    const auto fadeMs = 20000.0f / 440.0f;
    EXPECT_NEAR (fadeMs, 45.4545f, 1.0e-4f);
    // The new layer goes on at the old one's position, so the note does not strike a second time.
    EXPECT_EQ (fresh->position, 1234.25);
    EXPECT_FLOAT_EQ (fresh->envelope.currentAttackCoeff, coefficient (fadeMs));
    // The old voice's level becomes the gain, with velocity already contained in it. Velocity 1
    // avoids scaling by it twice and makes the start fade 1 − (0.5 + 0.5) = 0.
    EXPECT_EQ (fresh->velocity, 1.0f);
    EXPECT_EQ (fresh->leftGain, 0.4f);
    EXPECT_EQ (fresh->cutoffA, old->filters[0].coefficients.frequency);
    EXPECT_EQ (fresh->highPassHz, old->filters[4].coefficients.frequency);
    EXPECT_TRUE (old->releasing);
    // Attack and release share one time, so the new layer rises as the old one falls.
    EXPECT_FLOAT_EQ (old->envelope.currentReleaseCoeff, coefficient (fadeMs));
    EXPECT_FALSE (old->sustainPedalDown);

    // Without a reader a piano sound gives no start offset: the crossfade starts at the top.
    pedalUpLayer->reader.reset();
    p.pedal (true);
    p.synth.noteOn (1, 57, 0.7f);
    p.only (57, 1)->position = 500.0;
    p.pedal (false);
    EXPECT_EQ (p.only (57, 0)->position, 0.0);
}

TEST (PianoSynthesizer, DampersAndPedalNoises)
{
    Piano p (12);
    // The played layers begin at key 2, which leaves notes 0 and 1 to the pedal noises alone.
    p.add (0, 2, 127);
    p.add (3, 2, 127);
    p.add (4, 0, 0);
    p.add (5, 1, 1);
    // Mode 1 picks layer 0 with the pedal down too. The piano has no layer 1, so in the default
    // mode the strikes below would find no sound.
    p.synth.layerMode = 1;
    p.synth.damperLimitNote = 80;
    p.synth.pedalNoiseOn = true;
    p.synth.pedalNoiseVelocity = 0.3f;

    p.pedal (true);
    auto* downNoise = p.only (0, 4);
    ASSERT_NE (downNoise, nullptr);
    EXPECT_FLOAT_EQ (downNoise->velocity, 0.3f);

    p.synth.noteOn (1, 70, 0.8f);
    p.synth.noteOn (1, 85, 0.8f);
    auto* damped = p.only (70, 0);
    auto* undamped = p.only (85, 0);
    setLevel (*damped, 0.5f);
    setLevel (*undamped, 0.5f);
    p.synth.noteOff (1, 70, 0.0f, true);
    p.synth.noteOff (1, 85, 0.0f, true);
    // The pedal holds the note after its key has gone up, and the release waits until the pedal
    // lifts.
    EXPECT_FALSE (damped->releasing);

    p.pedal (false);

    // Below the limit the key is damped with its release sample; above it, it rings on.
    EXPECT_TRUE (damped->releasing);
    EXPECT_EQ (p.playing (70, 3).size(), 1u);
    EXPECT_FALSE (undamped->releasing);
    EXPECT_TRUE (p.playing (85, 3).empty());

    // The pedal-up noise plays on note 1; note 0's key is let go, and both noises fade.
    auto* upNoise = p.only (1, 5);
    ASSERT_NE (upNoise, nullptr);
    EXPECT_FLOAT_EQ (upNoise->velocity, 0.3f);
    EXPECT_FALSE (downNoise->keyIsDown);
    EXPECT_TRUE (downNoise->releasing);
    EXPECT_FALSE (p.synth.keysDown[0]);

    // Without pedal noises the pedal starts nothing but still lets note 0 go.
    p.synth.pedalNoiseOn = false;
    const auto before = p.numActive();
    p.pedal (true);
    // Puts note 0 back as if a pedal noise had started earlier, so the next pedal-up has a key to
    // let go while the noises are off.
    p.synth.keysDown.setBit (0);
    p.pedal (false);
    EXPECT_EQ (p.numActive(), before);
    EXPECT_FALSE (p.synth.keysDown[0]);
}

TEST (PianoSynthesizer, StealingTakesTheQuietestUnprotectedVoice)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, float>> notesAndLevels;   // in start order
        std::vector<int> keysUp;                             // keys let go (voices kept sounding)
        int newNote;
        int expectedStolen;
    };

    // The lowest and highest notes, 40 and 70, are spared although they are the quietest. In the
    // first case that leaves 50 at 0.5 and 60 at 0.3, so 60 goes. A raised key goes before the
    // quieter 50, a voice on the struck key goes even though it is the loudest, and with nothing
    // but outer notes left 70 is taken.
    const Case cases[] = {
        { "quietest between the outer notes", { { 40, 0.1f }, { 50, 0.5f }, { 60, 0.3f }, { 70, 0.05f } }, {}, 55, 60 },
        { "released first", { { 40, 0.1f }, { 50, 0.2f }, { 60, 0.3f }, { 70, 0.05f } }, { 60 }, 55, 60 },
        { "same key first", { { 40, 0.1f }, { 50, 0.5f }, { 60, 0.3f }, { 70, 0.05f } }, {}, 50, 50 },
        { "outer notes last", { { 40, 0.1f }, { 70, 0.05f } }, {}, 55, 70 },
    };

    for (const auto& c : cases)
    {
        // As many voices as notes, so the new note has to steal one.
        Piano p ((int) c.notesAndLevels.size());
        p.add (0);

        for (const auto& [note, level] : c.notesAndLevels)
        {
            p.synth.noteOn (1, note, 0.5f);
            setLevel (*p.only (note), level);
        }

        for (auto note : c.keysUp)
            p.only (note)->keyIsDown = false;

        // Looked up before the new note, since the stolen voice afterwards no longer carries its
        // old key.
        auto* expected = p.only (c.expectedStolen);
        p.synth.noteOn (1, c.newNote, 0.9f);

        EXPECT_EQ (expected->currentlyPlayingNote, c.newNote) << c.name;
        // In the same-key case the note number does not change. There the velocity, 0.9 in place
        // of 0.5, is what shows that the voice was restarted.
        EXPECT_EQ (expected->velocity, 0.9f) << c.name;
    }
}

TEST (PianoSynthesizer, SostenutoAndSampleRateChanges)
{
    Piano p;
    p.add (0);
    p.synth.noteOn (1, 60, 0.5f);
    auto* v = p.only (60);

    // Controller 66 catches the keys that are down at this moment, so it has to come after the
    // strike and before the note-off.
    p.midi (juce::MidiMessage::controllerEvent (1, 66, 127));
    p.synth.noteOff (1, 60, 0.0f, true);
    EXPECT_FALSE (v->releasing);
    p.midi (juce::MidiMessage::controllerEvent (1, 66, 0));
    EXPECT_TRUE (v->releasing);
    // The release put off by the pedal uses the normal 300 ms.
    EXPECT_FLOAT_EQ (v->envelope.currentReleaseCoeff, coefficient (300.0f));

    // The same rate again stops nothing; a rate that is not finite or lies outside 1 kHz to 4 MHz
    // is refused.
    p.synth.setCurrentPlaybackSampleRate (rate);
    EXPECT_TRUE (v->isVoiceActive());

    for (auto bad : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1.0e-300, 999.0, 4.1e6,
                      std::numeric_limits<double>::infinity() })
    {
        p.synth.setCurrentPlaybackSampleRate (bad);
        EXPECT_TRUE (v->isVoiceActive());
        EXPECT_EQ (p.synth.sampleRate, rate);
    }

    p.synth.setCurrentPlaybackSampleRate (96000.0);
    // An accepted new rate stops the sounding voices, and the checks below show that voice,
    // filter, start fade and envelope have all taken it over.
    EXPECT_FALSE (v->isVoiceActive());
    EXPECT_EQ (v->sampleRate, 96000.0);
    EXPECT_EQ (v->filters[5].coefficients.sampleRate, 96000.0);
    // At 96 kHz the same 200 ms span 19200 samples, so the coefficient has to be computed anew.
    EXPECT_FLOAT_EQ (v->fadeCoeff, (float) std::exp (-1000.0 / (96000.0 * 200.0)));
    EXPECT_EQ (v->envelope.sampleRate, 96000.0);

    // The soft pedal is stored and changes no voice setting.
    p.midi (juce::MidiMessage::controllerEvent (1, 67, 127));
    EXPECT_TRUE (p.synth.softPedalDown);
}
