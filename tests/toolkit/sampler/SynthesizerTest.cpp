/*
 * Drives MySynthesizer mostly through voices that record the starts and stops they get, so voice
 * choice, stealing, pedals and pitch wheel can be checked without audio. The helper struct owns
 * the synthesiser and keeps raw pointers to its voices. A test sends notes or MIDI messages to the
 * synthesiser, then reads what reached those voices. Two tests ask a sound directly which
 * velocities, notes and groups it answers. The last one swaps in a real sampler voice and compares
 * the rendered samples.
 */
#include "sampler/SamplerTestSupport.h"

using samplertest::makeConstantSound;

namespace
{
    /** A voice that records what the manager asks of it and plays nothing. Stopping with a tail
        keeps it active (releasing) until the test clears it. */
    class RecordingVoice final : public MySynthesizerVoice
    {
    public:
        // Takes whatever sound exists, so which voice plays is decided by the synthesiser alone.
        bool canPlaySound (MySynthesizerSound* s) override   { return s != nullptr; }

        // Clearing tailingOff matters when a releasing voice is stolen: the mark of its previous
        // note must not show on the new one.
        void startNote (int note, float velocity, MySynthesizerSound*, int wheel) override
        {
            ++starts;
            startedNote = note;
            startedVelocity = velocity;
            pitchWheel = wheel;
            tailingOff = false;
        }

        // With a tail the note stays assigned, so the voice still counts as active and can only be
        // reused by stealing. Without one, clearCurrentNote frees it at once.
        void stopNote (float, bool allowTailOff) override
        {
            ++stops;

            if (allowTailOff)
                tailingOff = true;
            else
                clearCurrentNote();
        }

        void pitchWheelMoved (int value) override                { pitchWheel = value; }
        void controllerMoved (int, int) override                 {}
        using MySynthesizerVoice::renderNextBlock;
        // As nothing is rendered, a releasing voice never finishes on its own. The
        // using-declaration above keeps the base's other overloads visible, which this override
        // would otherwise hide.
        void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}

        // The -1 values lie outside real notes, wheel positions and velocities, so a voice that
        // was never started can be told from one started with 0.
        int starts = 0, stops = 0, startedNote = -1, pitchWheel = -1;
        float startedVelocity = -1.0f;
        bool tailingOff = false;
    };

    // The synthesiser owns the voices; the pointers in the vector stay valid only while it lives
    // and keeps them. Their order is the order in which they were added.
    struct ManagerWithRecordingVoices
    {
        explicit ManagerWithRecordingVoices (int numVoices)
        {
            for (int i = 0; i < numVoices; ++i)
                voices.push_back (static_cast<RecordingVoice*> (synth.addVoice (std::make_unique<RecordingVoice>())));

            synth.setCurrentPlaybackSampleRate (44100.0);

            // Setting the rate can itself stop voices, so the counters start again from 0 and
            // later hold only stops caused by the test's own events.
            for (auto* v : voices)
                v->stops = 0;
        }

        // Releasing voices are counted too, since they keep their note.
        int numActive() const
        {
            return (int) std::count_if (voices.begin(), voices.end(), [] (auto* v) { return v->isVoiceActive(); });
        }

        // Gives the first match in the order of adding, which may be a voice already releasing, or
        // nullptr when no active voice has the note.
        RecordingVoice* voicePlaying (int note) const
        {
            for (auto* v : voices)
                if (v->isVoiceActive() && v->currentlyPlayingNote == note)
                    return v;

            return nullptr;
        }

        MySynthesizer synth;
        std::vector<RecordingVoice*> voices;
    };

    // The upper bound is excluded, so a layer meant to answer velocity 1 needs a high above 1,
    // such as 1.01.
    MySamplerSound::Ptr layer (float low, float high)
    {
        auto s = makeConstantSound (0.5f);
        s->velocityLow = low;
        s->velocityHigh = high;
        return s;
    }
}

// With the range half open, two layers that meet at 0.5 never both answer a velocity of exactly
// 0.5, and no gap is left between them.
TEST (SynthesizerSounds, VelocityLayersHoldTheirLowerBoundOnly)
{
    const auto s = layer (0.25f, 0.5f);

    const struct { float velocity; bool applies; } cases[] = {
        { 0.25f, true }, { 0.3f, true }, { 0.4999f, true }, { 0.5f, false }, { 0.2499f, false }, { 1.0f, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (s->appliesToVelocity (c.velocity), c.applies) << c.velocity;
}

TEST (SynthesizerSounds, NotesAndGroups)
{
    auto s = makeConstantSound (0.5f);
    s->midiNotes = samplertest::notes (40, 50);

    EXPECT_FALSE (s->appliesToNote (-1));
    EXPECT_FALSE (s->appliesToNote (39));
    EXPECT_TRUE (s->appliesToNote (40));
    EXPECT_TRUE (s->appliesToNote (50));
    EXPECT_FALSE (s->appliesToNote (51));
    // A note number far beyond the MIDI range must give a plain false.
    EXPECT_FALSE (s->appliesToNote (100000));

    EXPECT_EQ (s->getGroup(), -1);
    EXPECT_TRUE (s->appliesToGroup (3));
    s->setGroup (2);
    // A negative group is ignored once a group is set: the sound stays in group 2.
    s->setGroup (-1);
    EXPECT_EQ (s->getGroup(), 2);
    EXPECT_TRUE (s->appliesToGroup (2));
    EXPECT_FALSE (s->appliesToGroup (3));
    EXPECT_EQ (s->getMidiNotes(), samplertest::notes (40, 50));
}

TEST (Synthesizer, NoteOnStartsOneVoicePerSoundThatAnswersTheVelocity)
{
    const struct { float velocity; int expectedVoices; } cases[] = {
        { 0.1f, 0 },    // below every layer
        { 0.3f, 1 },    // soft layer
        { 0.5f, 1 },    // the soft layer's upper bound is the loud layer's lower bound
        { 0.6f, 2 },    // loud layer and a layer over the whole range
        { 0.95f, 1 },   // only the full layer
    };

    for (const auto& c : cases)
    {
        // Four voices for at most two layers, so stealing plays no part. At 0.6 the layers from
        // 0.5 and 0.55 both answer; at 0.5 only the one from 0.5 does.
        ManagerWithRecordingVoices m (4);
        m.synth.addSound (layer (0.2f, 0.5f));
        m.synth.addSound (layer (0.5f, 0.9f));
        m.synth.addSound (layer (0.55f, 1.01f));

        m.synth.noteOn (1, 60, c.velocity);

        EXPECT_EQ (m.numActive(), c.expectedVoices) << c.velocity;

        // Layers of one strike all keep sounding: none is stopped by the next layer's start.
        for (auto* v : m.voices)
        {
            EXPECT_EQ (v->stops, 0) << c.velocity;
            EXPECT_FALSE (v->tailingOff);
        }
    }
}

TEST (Synthesizer, InputOutsideTheMidiRangesStartsNothing)
{
    // The integers include the nearest values outside channels 1 to 16 and notes 0 to 127. NaN has
    // its own case because it compares false with both bounds, so a test for "too low or too high"
    // would let it through.
    const struct { int channel, note; float velocity; } cases[] = {
        { 0, 60, 0.5f }, { 17, 60, 0.5f }, { -3, 60, 0.5f }, { 1, -1, 0.5f }, { 1, 128, 0.5f },
        { 1, 60, std::numeric_limits<float>::quiet_NaN() }, { 1, 60, 1.5f }, { 1, 60, -0.1f },
    };

    for (const auto& c : cases)
    {
        ManagerWithRecordingVoices m (2);
        m.synth.addSound (makeConstantSound (0.5f));
        m.synth.noteOn (c.channel, c.note, c.velocity);
        EXPECT_EQ (m.numActive(), 0) << c.channel << " " << c.note << " " << c.velocity;

        // Pedals and the pitch wheel on such channels change nothing and index nothing.
        m.synth.handleSustainPedal (c.channel, true);
        m.synth.handlePitchWheel (c.channel, 100);
        // 0x2000 is 8192, the centre of the 14-bit wheel range; the 100 just sent must not appear.
        EXPECT_EQ (m.synth.getLastPitchWheelValue (c.channel), 0x2000);
    }

    // A voice started directly on a channel without a pitch-wheel memory gets the centre.
    ManagerWithRecordingVoices m (1);
    auto s = makeConstantSound (0.5f);
    // Calling startVoice directly goes round the channel check that noteOn makes, so channel 40
    // gets as far as the wheel lookup.
    m.synth.startVoice (m.voices[0], s.get(), 40, 60, 0.5f);
    EXPECT_EQ (m.voices[0]->pitchWheel, 0x2000);
}

TEST (Synthesizer, PitchWheelIsRememberedPerChannel)
{
    ManagerWithRecordingVoices m (2);
    m.synth.addSound (makeConstantSound (0.5f));

    // The wheel moves while no voice plays, so the value has to be stored and handed to the note
    // that starts later on channel 3.
    m.synth.handleMidiEvent (juce::MidiMessage::pitchWheel (3, 1234));
    m.synth.handleMidiEvent (juce::MidiMessage::noteOn (3, 60, 0.5f));
    m.synth.handleMidiEvent (juce::MidiMessage::noteOn (4, 61, 0.5f));

    EXPECT_EQ (m.voicePlaying (60)->pitchWheel, 1234);
    EXPECT_EQ (m.voicePlaying (61)->pitchWheel, 0x2000);
    EXPECT_EQ (m.synth.getLastPitchWheelValue (3), 1234);
}

TEST (Synthesizer, StealingFollowsAgeAndSparesTheOuterHeldNotes)
{
    struct Case
    {
        const char* name;
        int numVoices;
        bool steal;
        std::vector<int> held;       // notes started in this order, keys kept down
        std::vector<int> released;   // of those, notes whose key is let go
        int newNote;
        int expectedStolenNote;      // -1: nothing starts
    };

    // In "oldest unprotected" 40 is the oldest but also the lowest held note, so 50 goes. In
    // "outer notes spared" 70 and 40 are both older than 55, yet they are the top and the bottom.
    const Case cases[] = {
        { "no stealing", 2, false, { 60, 64 }, {}, 67, -1 },
        { "one voice", 1, true, { 60 }, {}, 64, 60 },   // top equals low, so low is returned
        { "released first", 4, true, { 40, 50, 60, 70 }, { 60 }, 55, 60 },
        { "oldest unprotected", 4, true, { 40, 50, 60, 70 }, {}, 55, 50 },
        { "outer notes spared", 3, true, { 70, 40, 55 }, {}, 45, 55 },
        { "same note first", 3, true, { 40, 50, 60 }, {}, 40, 40 },
    };

    for (const auto& c : cases)
    {
        ManagerWithRecordingVoices m (c.numVoices);
        m.synth.addSound (makeConstantSound (0.5f));
        m.synth.shouldStealNotes = c.steal;

        for (auto note : c.held)
            m.synth.noteOn (1, note, 0.5f);

        // The release has a tail, so the voice stays active and the new note still finds no free
        // voice.
        for (auto note : c.released)
            m.synth.noteOff (1, note, 0.5f, true);

        // Looked up before the new note starts, because afterwards the stolen voice no longer
        // plays its old note.
        auto* expectedVoice = c.expectedStolenNote >= 0 ? m.voicePlaying (c.expectedStolenNote) : nullptr;
        const auto countBefore = m.numActive();

        m.synth.noteOn (1, c.newNote, 0.7f);

        if (expectedVoice == nullptr)
        {
            EXPECT_EQ (m.voicePlaying (c.newNote), nullptr) << c.name;
            EXPECT_EQ (m.numActive(), countBefore) << c.name;
        }
        else
        {
            EXPECT_EQ (expectedVoice->currentlyPlayingNote, c.newNote) << c.name;
            // In "same note first" the note is 40 before and after; only the change of velocity
            // from 0.5 to 0.7 proves that this voice was restarted.
            EXPECT_EQ (expectedVoice->startedVelocity, 0.7f) << c.name;
        }
    }
}

TEST (Synthesizer, PedalsHoldAndReleaseVoices)
{
    ManagerWithRecordingVoices m (4);
    m.synth.addSound (makeConstantSound (0.5f));

    // Sustain: a key released under the pedal sounds on until the pedal rises.
    m.synth.handleMidiEvent (juce::MidiMessage::noteOn (1, 60, 0.5f));
    // Controller 64 is the sustain pedal, 66 the sostenuto and 67 the soft pedal; values from 64
    // up mean down.
    m.synth.handleMidiEvent (juce::MidiMessage::controllerEvent (1, 64, 127));
    m.synth.handleMidiEvent (juce::MidiMessage::noteOff (1, 60));
    auto* held = m.voicePlaying (60);
    ASSERT_NE (held, nullptr);
    EXPECT_FALSE (held->tailingOff);
    EXPECT_TRUE (m.synth.getSustainPedalsDown()[1]);

    m.synth.handleMidiEvent (juce::MidiMessage::controllerEvent (1, 64, 0));
    EXPECT_TRUE (held->tailingOff);
    EXPECT_FALSE (m.synth.getSustainPedalsDown()[1]);

    // Sostenuto up stops the voices it held, even while their key is still down.
    m.synth.handleMidiEvent (juce::MidiMessage::noteOn (1, 62, 0.5f));
    auto* sostenuto = m.voicePlaying (62);
    // The note has to start before this pedal goes down, as sostenuto holds only keys already
    // pressed.
    m.synth.handleMidiEvent (juce::MidiMessage::controllerEvent (1, 66, 100));
    EXPECT_TRUE (sostenuto->sostenutoPedalDown);
    EXPECT_FALSE (sostenuto->tailingOff);
    m.synth.handleMidiEvent (juce::MidiMessage::controllerEvent (1, 66, 10));
    EXPECT_TRUE (sostenuto->keyIsDown);
    EXPECT_TRUE (sostenuto->tailingOff);

    // The soft pedal is only remembered.
    m.synth.handleMidiEvent (juce::MidiMessage::controllerEvent (1, 67, 64));
    EXPECT_TRUE (m.synth.isSoftPedalDown());

    // All notes off stops every voice of the channel and lifts the pedals.
    m.synth.handleMidiEvent (juce::MidiMessage::controllerEvent (1, 64, 127));
    // The sustain pedal was pressed again just before, so the empty set checked next is the work
    // of this message.
    m.synth.handleMidiEvent (juce::MidiMessage::allNotesOff (1));
    EXPECT_EQ (m.synth.getSustainPedalsDown().countNumberOfSetBits(), 0);
}

TEST (Synthesizer, TheSameSampleRateTwiceStopsNothing)
{
    ManagerWithRecordingVoices m (2);
    m.synth.addSound (makeConstantSound (0.5f));
    // The helper has set 44100, so this is a real change; it comes before the note, which it would
    // otherwise stop.
    m.synth.setCurrentPlaybackSampleRate (48000.0);
    m.synth.noteOn (1, 60, 0.5f);

    m.synth.setCurrentPlaybackSampleRate (48000.0);
    EXPECT_EQ (m.numActive(), 1);

    // Rates that are not finite or lie outside 1 kHz to 4 MHz are refused as a whole.
    for (auto rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), 1.0e-300, 999.0, 4.1e6,
                       std::numeric_limits<double>::infinity() })
    {
        m.synth.setCurrentPlaybackSampleRate (rate);
        EXPECT_EQ (m.numActive(), 1);
        EXPECT_EQ (m.synth.getSampleRate(), 48000.0);
    }

    m.synth.setCurrentPlaybackSampleRate (44100.0);
    // A recording voice stopped with a tail would still be active, so 0 shows that a real change
    // of rate cuts notes off at once.
    EXPECT_EQ (m.numActive(), 0);
    EXPECT_EQ (m.voices[1]->currentSampleRate, 44100.0);
}

TEST (Synthesizer, BlockEntryPointHandlesEventsAtTheirSamplePositions)
{
    MySynthesizer synth;
    synth.addVoice (std::make_unique<MySamplerVoice>());
    synth.setCurrentPlaybackSampleRate (44100.0);
    synth.addSound (makeConstantSound (0.5f));

    juce::MidiBuffer midi;
    // Event positions count from the start of the buffer, not of the region: with the region
    // starting at 50, this note still begins at sample 100.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 100);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 300);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 127), 600);   // after the region

    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    // Start 50 and length 450 cover samples 50 to 499, so the samples on either side must keep the
    // zeros from clear().
    synth.renderNextBlock (out, midi, 50, 450);

    for (int i = 0; i < 512; ++i)
    {
        // Velocity 127 is full gain, so the constant 0.5 arrives unchanged, and it ends exactly at
        // the note-off with no release.
        const auto expected = (i >= 100 && i < 300) ? 0.5f : 0.0f;
        ASSERT_EQ (out.getSample (0, i), expected) << i;
        ASSERT_EQ (out.getSample (1, i), expected) << i;
    }

    // A region reaching past the buffer is cut at its end.
    synth.renderNextBlock (out, midi, 400, 100000);
}
