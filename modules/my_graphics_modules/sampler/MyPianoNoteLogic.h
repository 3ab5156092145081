#pragma once

/**
    The note, pedal and stealing logic of the piano synthesisers, written once for all of them.

    Synth is the synthesiser (MyPianoSynthesizer, MyRAMPianoSynthesizer,
    MyMemoryMappedPianoSynthesizer); the logic walks its own voice records (`voices`), sound list
    (`sounds`) and lock, reads its parameters, and reaches its handlers through their virtual
    calls, so each class keeps its own overridable operations. Rules holds what the variants do
    differently, as static functions:

    - playsAtNoteOn (s, layerType, pedalDown): whether a sound of that layer starts at note-on;
    - beginNoteOn (s, channel, note, velocity) → NoteOnContext: work before the sounds are scanned;
    - startNoteVoice (s, voice, sound, channel, note, velocity, f0): the voice's settings and start;
    - strikesAgain (layerType), repeatedStrike (s, context, newVoice, other, velocity): what a new
      strike does to the voices already sounding the key;
    - ignoresNoteOff (s, note), keepsReleasingVoices: the note-off exceptions;
    - ReleaseSource, takeReleaseSource (voice), startReleaseSample (s, voice, sound, source,
      channel, note): the release-sample voice and what it takes from the released one;
    - pedalNoiseVelocity (s), triggersReleaseAtPedalUp (voice), pedalUpUndamped (s, voice): the
      sustain pedal's exceptions.

    Every handler takes the synthesiser's lock; the lock is re-entrant, as the handlers call one
    another. Nothing here allocates: stealing keeps its few candidates on the stack, and note and
    pedal sets stay inside their preallocated bits (notes 0 to 127, channel 1).
*/
namespace MyPianoRanges
{
    /** The proportion mapped through the range, which holds it to 0..1. The clamp is done here
        because the range asserts on a proportion outside it, and a velocity range that reaches
        past 1 gives velocities above 1 and proportions 1 - velocity below 0 on purpose. */
    inline float mapProportion (const juce::NormalisableRange<float>& range, float proportion) noexcept
    {
        return range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, proportion));
    }

    /** The range's start, end and skew set in place (a range that ends below its start maps to
        values just below the start, without the checks of NormalisableRange's constructor), then
        the proportion mapped. */
    inline float mapThrough (juce::NormalisableRange<float>& range, float start, float end, float skew, float proportion) noexcept
    {
        range.start = start;
        range.end = end;
        range.skew = skew;
        return mapProportion (range, proportion);
    }
}

template <typename Synth, typename Rules>
struct MyPianoNoteLogic
{
    using Voice = typename Synth::Voice;
    using Sound = typename Synth::Sound;

    static bool isMidiNote (int note) noexcept                     { return note >= 0 && note <= 127; }
    /** Note-on receives velocities already mapped through velocityRange, which may reach past 1. */
    static bool isPlayableVelocity (float velocity) noexcept       { return std::isfinite (velocity) && velocity >= 0.0f; }
    static bool isStrikeFiveKey (int note) noexcept                { return note == 49 || note == 51 || note == 54 || note == 56 || note == 58; }

    /** The fundamental of the note at the synthesiser's reference pitch. */
    static double fundamental (const Synth& s, int note) noexcept
    {
        return std::pow (2.0, (note - 69) / 12.0) * (double) s.referencePitchHz;
    }

    template <typename Fn>
    static void forEachVoiceOn (Synth& s, int channel, Fn&& fn)
    {
        for (auto* voice : s.voices)
            if (voice->isPlayingChannel (channel))
                fn (*voice);
    }

    //==============================================================================
    /** Takes this class's lock only around the pitch-wheel memory. The handlers it calls take the
        lock of the class that overrides them; holding this one around them would nest the two
        locks in the opposite order to a variant's render, which holds the variant's lock while it
        dispatches the block's events here. */
    static void handleMidiEvent (Synth& s, const juce::MidiMessage& m)
    {
        const auto channel = m.getChannel();

        if (s.midiChannel != 0 && s.midiChannel != channel)
            return;

        const auto transposed = [&s] (int note) { return note + s.transposeA + s.transposeB + s.transposeC; };

        if (m.isNoteOn())
        {
            if (s.muteFiveKeys && isStrikeFiveKey (m.getNoteNumber()))
                return;

            const auto note = transposed (m.getNoteNumber());

            if (isMidiNote (note))
                s.noteOn (1, note, s.velocityRange.convertFrom0to1 (m.getFloatVelocity()));
        }
        else if (m.isNoteOff())
        {
            const auto note = transposed (m.getNoteNumber());

            if (isMidiNote (note))
                s.noteOff (1, note, m.getFloatVelocity(), true);
        }
        else if (m.isAllNotesOff() || m.isAllSoundOff())
        {
            s.allNotesOff (1, true);
        }
        else if (m.isPitchWheel())
        {
            const auto value = m.getPitchWheelValue();

            {
                const juce::ScopedLock sl (s.lock);
                s.lastPitchWheelValue = value;
            }

            s.handlePitchWheel (1, value);
        }
        else if (m.isAftertouch())
        {
            const auto note = transposed (m.getNoteNumber());

            if (isMidiNote (note))
                s.handleAftertouch (1, note, m.getAfterTouchValue());
        }
        else if (m.isChannelPressure())
        {
            s.handleChannelPressure (1, m.getChannelPressureValue());
        }
        else if (m.isController())
        {
            s.handleController (1, m.getControllerNumber(), m.getControllerValue());
        }
        else if (m.isProgramChange())
        {
            s.handleProgramChange (1, m.getProgramChangeNumber());
        }
    }

    static void handleController (Synth& s, int channel, int controller, int value)
    {
        switch (controller)
        {
            case 64: s.handleSustainPedal (channel, (float) value >= s.sustainThreshold * 127.0f); break;
            case 66: s.handleSostenutoPedal (channel, value >= 64); break;
            case 67: s.handleSoftPedal (channel, value >= 64); break;
            default: break;
        }
    }

    static void handleSostenutoPedal (Synth& s, int channel, bool down)
    {
        const juce::ScopedLock sl (s.lock);

        forEachVoiceOn (s, channel, [down] (Voice& v)
        {
            if (down)
                v.sostenutoPedalDown = true;
            else if (v.sostenutoPedalDown)
                v.startReleaseWithSoundTime();
        });
    }

    static void allNotesOff (Synth& s, int channel, bool allowTailOff)
    {
        const juce::ScopedLock sl (s.lock);

        for (auto* voice : s.voices)
            if (channel <= 0 || voice->isPlayingChannel (channel))
                voice->stopNote (allowTailOff);

        s.sustainPedalsDown.clear();
    }

    /** A new voice at the synthesiser's rate. */
    static Voice* addVoice (Synth& s)
    {
        const juce::ScopedLock sl (s.lock);
        auto* voice = s.voices.add (std::make_unique<Voice>());
        voice->setCurrentPlaybackSampleRate (s.sampleRate);
        return voice;
    }

    static void addSound (Synth& s, const typename Sound::Ptr& sound)
    {
        if (sound == nullptr)
            return;

        const juce::ScopedLock sl (s.lock);
        s.sounds.add (sound);
    }

    static void setCurrentPlaybackSampleRate (Synth& s, double rate)
    {
        // Far outside the usable range every voice would get an infinite or undefined step, or
        // one that never ends a note.
        if (! MySampleRates::isUsable (rate))
            return;

        const juce::ScopedLock sl (s.lock);

        if (rate == s.sampleRate)
            return;

        s.allNotesOff (0, false);
        s.sampleRate = rate;

        for (auto* voice : s.voices)
            voice->setCurrentPlaybackSampleRate (rate);
    }

    //==============================================================================
    static Voice* findFreeVoice (Synth& s, Sound* sound, int channel, int note, bool steal)
    {
        const juce::ScopedLock sl (s.lock);

        for (auto* voice : s.voices)
            if (voice->currentlyPlayingNote < 0)
                return voice;

        return steal ? s.findVoiceToSteal (sound, channel, note) : nullptr;
    }

    /** Quietest first, sparing the lowest and the highest held notes, and the voices the event
        being handled has started while another is left. */
    static Voice* findVoiceToSteal (Synth& s, int note)
    {
        return MyVoiceStealing::choose (s.voices, note,
                                        [] (const Voice&) { return true; },
                                        s.eventStarts.soFar (s.lastNoteOnCounter),
                                        [] (const Voice& a, const Voice& b) { return a.getLevel() < b.getLevel(); });
    }

    //==============================================================================
    /** The part of startVoice that every variant shares; false when nothing can start. */
    static bool assignNote (Synth& s, Voice* voice, Sound* sound, int channel, int note)
    {
        if (voice == nullptr || sound == nullptr)
            return false;

        if (voice->currentlyPlayingSound != nullptr)
            voice->stopNote (false);

        voice->currentlyPlayingNote = note;
        voice->currentPlayingMidiChannel = channel;
        voice->noteOnTime = ++s.lastNoteOnCounter;
        voice->currentlyPlayingSound = sound;
        voice->keyIsDown = true;
        voice->sostenutoPedalDown = false;
        voice->sustainPedalDown = s.sustainPedalsDown[channel];
        return true;
    }

    static void noteOn (Synth& s, int channel, int note, float velocity)
    {
        if (! isMidiNote (note) || ! isPlayableVelocity (velocity))
            return;

        const juce::ScopedLock sl (s.lock);
        const MyEventStarts::Scope event (s.eventStarts, s.lastNoteOnCounter);
        s.keysDown.setBit (note);

        const auto context = Rules::beginNoteOn (s, channel, note, velocity);
        const auto pedalDown = s.sustainPedalsDown[channel];

        // The voices this note-on starts for its other layers are no earlier strike of the key.
        const MyNoteOnStarts thisNoteOn { s.lastNoteOnCounter };

        for (auto* sound : s.sounds)
        {
            if (! (sound->appliesToNote (note) && sound->appliesToChannel (channel)))
                continue;

            if (! Rules::playsAtNoteOn (s, sound->layerType, pedalDown))
                continue;

            auto* voice = s.findFreeVoice (sound, channel, note, s.shouldStealNotes);

            if (voice == nullptr)
                continue;

            Rules::startNoteVoice (s, *voice, *sound, channel, note, velocity, fundamental (s, note));

            for (auto* other : s.voices)
                if (other->currentlyPlayingNote == note && other->isPlayingChannel (channel)
                    && ! thisNoteOn.started (other->noteOnTime, s.lastNoteOnCounter) && Rules::strikesAgain (other->getLayerType()))
                    Rules::repeatedStrike (s, context, *voice, *other, velocity);
        }
    }

    static void noteOff (Synth& s, int channel, int note)
    {
        const juce::ScopedLock sl (s.lock);

        if (Rules::ignoresNoteOff (s, note))
            return;

        if (isMidiNote (note))
            s.keysDown.clearBit (note);

        const auto pedalDown = s.sustainPedalsDown[channel];
        Voice* loudest = nullptr;
        auto maxLevel = 0.0f;

        for (auto* v : s.voices)
        {
            if (v->currentlyPlayingNote != note || ! v->isPlayingChannel (channel))
                continue;

            auto* sound = v->currentlyPlayingSound.get();

            if (sound == nullptr || ! (sound->appliesToNote (note) && sound->appliesToChannel (channel)))
                continue;

            v->keyIsDown = false;

            if (pedalDown || v->sostenutoPedalDown || sound->layerType > 1)
                continue;

            if (Rules::keepsReleasingVoices && v->releasing)
                continue;

            if (v->getLevel() > maxLevel && ! v->releasing)
            {
                loudest = v;
                maxLevel = v->getLevel();
            }

            v->startRelease (s.releaseSamplesOn ? sound->releaseMs : 1.5f * sound->releaseMs);
        }

        if (! pedalDown && loudest != nullptr)
            s.triggerRelease (loudest);
    }

    /** Release samples: the released voice's key sounds its layer-3 sounds at its loudness. */
    static void triggerRelease (Synth& s, Voice* released)
    {
        if (released == nullptr || ! s.releaseSamplesOn || released->currentlyPlayingNote >= s.damperLimitNote)
            return;

        const juce::ScopedLock sl (s.lock);
        const MyEventStarts::Scope event (s.eventStarts, s.lastNoteOnCounter);
        const auto note = released->currentlyPlayingNote;
        const auto channel = released->currentPlayingMidiChannel;

        for (auto* v : s.voices)
            if (v->currentlyPlayingNote == note && v->isPlayingChannel (channel) && v->getLayerType() == 3)
                v->startRelease (100.0f);

        const auto source = Rules::takeReleaseSource (*released);

        for (auto* sound : s.sounds)
        {
            if (sound->layerType != 3 || ! (sound->appliesToNote (note) && sound->appliesToChannel (channel)))
                continue;

            if (auto* v = s.findFreeVoice (sound, channel, note, s.shouldStealNotes))
                Rules::startReleaseSample (s, *v, *sound, source, channel, note);
        }
    }

    /** For each layer-0 sound of the old voice's key: a voice from findFreeVoice, started by start
        (voice, sound, channel, note). Called with the lock held. */
    template <typename Start>
    static void crossfadeToPedalUp (Synth& s, const Voice& old, Start&& start)
    {
        const MyEventStarts::Scope event (s.eventStarts, s.lastNoteOnCounter);
        const auto note = old.currentlyPlayingNote;
        const auto channel = old.currentPlayingMidiChannel;

        for (auto* sound : s.sounds)
        {
            if (sound->layerType != 0 || ! (sound->appliesToNote (note) && sound->appliesToChannel (channel)))
                continue;

            if (auto* v = s.findFreeVoice (sound, channel, note, s.shouldStealNotes))
                start (*v, *sound, channel, note);
        }
    }

    static void handleSustainPedal (Synth& s, int channel, bool down)
    {
        const juce::ScopedLock sl (s.lock);
        const MyEventStarts::Scope event (s.eventStarts, s.lastNoteOnCounter);

        // The pedal set has a bit per channel; the handlers only ever see channel 1.
        if (channel < 0 || channel > 16)
            return;

        if (down)
        {
            if (s.sustainPedalsDown[channel])
                return;

            s.sustainPedalsDown.setBit (channel);

            forEachVoiceOn (s, channel, [] (Voice& v)
            {
                v.sustainPedalDown = true;

                if (v.getLayerType() == 4 || v.getLayerType() == 5)
                    v.startRelease (100.0f);
            });

            if (s.pedalNoiseOn)
                s.noteOn (channel, 0, Rules::pedalNoiseVelocity (s));

            return;
        }

        if (! s.sustainPedalsDown[channel])
            return;

        s.sustainPedalsDown.clearBit (channel);

        forEachVoiceOn (s, channel, [&s] (Voice& v)
        {
            const auto layerType = v.getLayerType();

            if (layerType == 4 || layerType == 5)
            {
                v.startRelease (100.0f);
                return;
            }

            const auto note = v.currentlyPlayingNote;
            const auto damped = ! s.keysDown[note] && ! v.sostenutoPedalDown && note < s.damperLimitNote
                                 && (layerType == 0 || layerType == 1);

            if (damped)
            {
                if (Rules::triggersReleaseAtPedalUp (v) && ! v.releasing)
                    s.triggerRelease (&v);

                if (s.releaseSamplesOn)
                    v.startReleaseWithSoundTime();
                else if (v.currentlyPlayingSound != nullptr)
                    v.startRelease (1.5f * v.currentlyPlayingSound->releaseMs);
            }
            else
            {
                Rules::pedalUpUndamped (s, v);
            }

            v.sustainPedalDown = false;
        });

        if (s.pedalNoiseOn)
            s.noteOn (channel, 1, Rules::pedalNoiseVelocity (s));

        s.noteOff (channel, 0, 0.0f, true);
    }
};

//==============================================================================
/**
    The rules of the six-filter piano synthesisers (MyPianoSynthesizer and the RAM variant),
    for MyPianoNoteLogic. A variant that differs in a step hides that function in a struct
    derived from this one.
*/
template <typename Synth>
struct MySixFilterPianoRules
{
    using Voice = typename Synth::Voice;
    using Sound = typename Synth::Sound;

    struct NoteOnContext {};

    static NoteOnContext beginNoteOn (Synth&, int, int, float) noexcept   { return {}; }

    static bool playsAtNoteOn (const Synth& s, int layerType, bool pedalDown) noexcept
    {
        if (layerType == 4 || layerType == 5)
            return true;

        switch (s.layerMode)
        {
            case 0:  return layerType == (pedalDown ? 1 : 0);
            case 1:
            case 3:  return layerType == 0;
            case 2:  return layerType == 1;
            default: return false;
        }
    }

    static void startNoteVoice (Synth& s, Voice& v, Sound& sound, int channel, int note, float velocity, double f0)
    {
        if (sound.layerType == 4 || sound.layerType == 5)
        {
            v.cutoffA = 20000.0;
            v.cutoffB = 10000.0;
            v.highPassHz = 20.0;
            v.eqGainDb = 0.0;
            v.eqFreqHz = 1000.0;
            setEqQ (v, 1.0, 0);
            v.setGain (std::pow (velocity, 1.2f) * s.velocityCurveAmount);
        }
        else
        {
            const auto k = juce::jlimit (0.0f, 1.0f, 1.0f - (float) (note - 21) / 88.0f);
            const auto keyFactor = 0.5f + 1.5f * k;
            const auto fundamentalHz = (float) f0;

            v.cutoffA = MyPianoRanges::mapThrough (s.cutoffRange, juce::jmax (s.minCutoffHz, keyFactor * fundamentalHz), 20000.0f, s.cutoffSkew, velocity);
            v.cutoffB = MyPianoRanges::mapThrough (s.cutoffRange, juce::jmax (s.minCutoffHz, fundamentalHz), 20000.0f, 2.0f, velocity);
            v.extraPoleOn = s.extraPoleOn;
            v.highPassHz = MyPianoRanges::mapThrough (s.highPassRange, 10.0f, juce::jmin (500.0f, fundamentalHz * 1.2f), 1.0f, 1.0f - velocity);
            v.eqGainDb = (1.0 - velocity) * (1.0 - velocity) * 6.0;
            v.eqFreqHz = f0;
            setEqQ (v, 1.0, 0);
            v.setGain (std::pow (velocity, s.velocityCurveExponent) * s.velocityCurveAmount + (1.0f - s.velocityCurveAmount));
        }

        v.setAttackTime (sound.attackMs);
        v.setReleaseTime (sound.releaseMs);
        s.startVoice (&v, &sound, channel, note, velocity, sound.attackMs, 0.0, 1.0f);
    }

    /** startVoice of the six-filter synthesisers: the note, the pitch factor from the tuning, and
        the voice's start. */
    static void startVoice (Synth& s, Voice* voice, Sound* sound, int channel, int note, float velocity,
                            float attackMs, double startOffset, float pitchMultiplier)
    {
        if (! MyPianoNoteLogic<Synth, MySixFilterPianoRules>::assignNote (s, voice, sound, channel, note))
            return;

        voice->mayTriggerRelease = true;
        voice->pitchFactor = (double) (s.tuneFactorB * s.tuneFactorA * pitchMultiplier * s.referencePitchHz) / 440.0;
        voice->tracksKey = true;
        voice->startNote (note, velocity, sound, attackMs, startOffset);
    }

    static bool strikesAgain (int layerType) noexcept   { return layerType == 0 || layerType == 1; }

    /** A louder strike supersedes the sounding voice; a much softer one fades out at once. */
    static void repeatedStrike (Synth&, const NoteOnContext&, Voice& fresh, Voice& other, float velocity) noexcept
    {
        const auto level = other.getLevel();

        if (velocity > level)
        {
            other.mayTriggerRelease = false;
            other.startRelease (200.0f);
        }
        else if (level > velocity * 4.0f)
        {
            fresh.startAtFullLevelAndFade (1000.0f);
        }
    }

    static bool ignoresNoteOff (const Synth&, int) noexcept   { return false; }
    static constexpr bool keepsReleasingVoices = false;

    struct ReleaseSource
    {
        double cutoffA, cutoffB, highPassHz, eqFreqHz, eqGainDb;
        float level;
    };

    static ReleaseSource takeReleaseSource (const Voice& v) noexcept
    {
        return { v.filters[0].coefficients.frequency, v.filters[1].coefficients.frequency,
                 v.filters[4].coefficients.frequency, v.filters[5].coefficients.frequency,
                 MyPianoDecibels::fromGain (v.filters[5].coefficients.gain), v.getLevel() };
    }

    static void startReleaseSample (Synth& s, Voice& v, Sound& sound, const ReleaseSource& source, int channel, int note)
    {
        v.cutoffA = source.cutoffA;
        v.cutoffB = source.cutoffB;
        v.highPassHz = source.highPassHz;
        v.eqFreqHz = source.eqFreqHz;
        v.eqGainDb = source.eqGainDb;
        setEqQ (v, 1.0, 0);
        v.extraPoleOn = s.extraPoleOn;
        v.setGain (s.releaseGain * source.level);
        s.startVoice (&v, &sound, channel, note, 1.0f, sound.attackMs, 0.0, 1.0f);
    }

    static float pedalNoiseVelocity (const Synth& s) noexcept      { return s.pedalNoiseVelocity; }
    static bool triggersReleaseAtPedalUp (const Voice& v) noexcept { return v.mayTriggerRelease; }

    /** A held key's pedal-down layer crossfades to its pedal-up layer at the same point of the
        note, over 20000 / f ms at the key's 440-Hz-tuned fundamental f. */
    static void pedalUpUndamped (Synth& s, Voice& v)
    {
        const auto note = v.currentlyPlayingNote;

        if (! s.keysDown[note] || s.layerMode != 0 || v.getLayerType() != 1 || v.releasing)
            return;

        const auto fadeMs = (float) (20000.0 / (440.0 * std::pow (2.0, (note - 69) / 12.0)));
        s.crossfadeToPedalUp (&v, fadeMs);
        v.startRelease (fadeMs);
    }

    /** The crossfade's new voice: the old voice's first cutoff, high-pass and gain; the rest of
        its settings as the record last held them. */
    static void startCrossfadeVoice (Synth& s, Voice& v, Sound& sound, const Voice& old, int channel, int note, float fadeMs)
    {
        v.cutoffA = old.filters[0].coefficients.frequency;
        v.highPassHz = old.filters[4].coefficients.frequency;
        v.setGain (old.leftGain);
        s.startVoice (&v, &sound, channel, note, 1.0f, fadeMs, old.position, 1.0f);
    }

    template <typename V>
    static auto setEqQ (V& v, double q, int) noexcept -> decltype ((void) (v.eqQ = q)) { v.eqQ = q; }

    template <typename V>
    static void setEqQ (V&, double, long) noexcept {}
};
