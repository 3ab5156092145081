#include "sampler/SamplerTestSupport.h"

#include <algorithm>
#include <functional>

// Every voice busy: a note-on that starts a voice per layer, a key's release samples, a pedal-up
// crossfade and a pedal change with its release samples and noise each start several voices in
// one go. A later start must not take the voice an earlier one has just started (it has not
// sounded yet, and it plays the same note, which stealing takes first), while another is left.

namespace
{
    /** MySynthesizer with sampler voices; its steal order is the voices' age. */
    struct ManagerRig
    {
        explicit ManagerRig (int numVoices)
        {
            for (int i = 0; i < numVoices; ++i)
                synth.addVoice (std::make_unique<MySamplerVoice>());

            synth.setCurrentPlaybackSampleRate (48000.0);
        }

        const void* add (int, int low, int high)
        {
            auto s = samplertest::makeSamplerSound (samplertest::makeData (1, 4800, [] (int, int i) { return std::sin ((float) i * 0.02f); }),
                                                    48000.0, low, high);
            synth.addSound (s);
            return s.get();
        }

        void strike (int note)                  { synth.noteOn (1, note, 0.7f); }
        void setLevel (int, float)              {}   // the age decides here; the busy notes start oldest first
        int noteOf (int record) const           { return synth.getVoice (record)->currentlyPlayingNote; }
        const void* soundOf (int record) const  { return synth.getVoice (record)->currentlyPlayingSound.get(); }

        MySynthesizer synth;
    };

    /** A piano synthesiser; its steal order is the voices' level, set by hand. */
    template <typename Synth>
    struct PianoRig
    {
        explicit PianoRig (int numVoices)   { samplertest::addVoices (synth, numVoices); }

        const void* add (int layerType, int low, int high)
        {
            if constexpr (std::is_same_v<Synth, MyMemoryMappedPianoSynthesizer>)
            {
                auto s = samplertest::makePianoSound<MyMemoryMappedPianoSound> (layerType, low, high);
                s->preloadedLength = s->length;
                synth.addSound (s);
                return s.get();
            }
            else
            {
                auto s = samplertest::makePianoSound<MyRAMPianoSound> (layerType, low, high);
                synth.addSound (s);
                return s.get();
            }
        }

        void strike (int note)   { synth.noteOn (1, note, 0.7f); }

        void setLevel (int record, float level)
        {
            auto& v = *synth.getVoice (record);
            v.leftGain = v.rightGain = level;
            v.decayLevel = 1.0f;
            v.envValue = 1.0f;
        }

        void crossfade (int record)
        {
            if constexpr (std::is_same_v<Synth, MyMemoryMappedPianoSynthesizer>)
                synth.crossfadeToPedalUp (synth.getVoice (record));
            else
                synth.crossfadeToPedalUp (synth.getVoice (record), 10.0f);
        }

        int noteOf (int record) const           { return synth.getVoice (record)->currentlyPlayingNote; }
        const void* soundOf (int record) const  { return synth.getVoice (record)->currentlyPlayingSound.get(); }

        Synth synth;
    };

    /** Every voice busy on the notes, started in this order (record i plays notes[i]); the later
        ones louder, so that the quietest is also the oldest. Returns the busy sound (40..59). */
    template <typename Rig>
    const void* startBusy (Rig& rig, const std::vector<int>& notes)
    {
        const auto* busy = rig.add (0, 40, 59);

        for (size_t i = 0; i < notes.size(); ++i)
        {
            rig.strike (notes[i]);
            rig.setLevel ((int) i, 0.1f * (float) (i + 1));
        }

        return busy;
    }

    struct Expected
    {
        int record, note;
        int sound;   // index into the case's sounds; the busy sound is 0
    };

    /** Records listed play their note and sound; every other one still plays its busy note. */
    template <typename Rig>
    void expectVoices (const Rig& rig, const std::vector<int>& busyNotes, const std::vector<const void*>& sounds,
                       const std::vector<Expected>& expected, const std::string& label)
    {
        for (int record = 0; record < (int) busyNotes.size(); ++record)
        {
            const auto listed = std::find_if (expected.begin(), expected.end(), [record] (const Expected& e) { return e.record == record; });
            const auto note = listed != expected.end() ? listed->note : busyNotes[(size_t) record];
            const auto sound = listed != expected.end() ? listed->sound : 0;
            const auto playing = std::find (sounds.begin(), sounds.end(), rig.soundOf (record)) - sounds.begin();

            EXPECT_EQ (rig.noteOf (record), note) << label << ", record " << record;
            EXPECT_EQ (playing, sound) << label << ", record " << record << " (the sound's place in the list)";
        }
    }
}

//==============================================================================
template <typename Rig>
class LayeredNoteAtFullPolyphony : public ::testing::Test {};

using EveryVoiceManager = ::testing::Types<ManagerRig, PianoRig<MyPianoSynthesizer>, PianoRig<MyRAMPianoSynthesizer>,
                                           PianoRig<MyMemoryMappedPianoSynthesizer>>;
TYPED_TEST_SUITE (LayeredNoteAtFullPolyphony, EveryVoiceManager);

TYPED_TEST (LayeredNoteAtFullPolyphony, EveryLayerTakesAVoiceOfItsOwnWhileOneIsLeft)
{
    // Busy keys 40, 55, 45, 50: the outer held notes 40 and 55 are spared, so the first layer of
    // key 60 takes 45's voice. Key 60 is then the highest held note: 55 loses its protection and
    // is the next layer's voice, then 50. With one voice only, the last layer has it.
    const struct
    {
        const char* name;
        std::vector<int> busy;
        std::vector<int> layers;          // layer types of key 60's sounds, in the sound list's order
        std::vector<int> recordPerLayer;  // the record each layer ends on
    } cases[] = {
        { "two layers", { 40, 55, 45, 50 }, { 0, 4 }, { 2, 1 } },
        { "two layers, other order", { 40, 55, 45, 50 }, { 4, 0 }, { 2, 1 } },
        { "three layers", { 40, 55, 45, 50 }, { 0, 4, 5 }, { 2, 1, 3 } },
        { "one voice", { 40 }, { 0, 4 }, { -1, 0 } },
    };

    for (const auto& c : cases)
    {
        TypeParam rig ((int) c.busy.size());
        std::vector<const void*> sounds { startBusy (rig, c.busy) };
        std::vector<Expected> expected;

        for (size_t i = 0; i < c.layers.size(); ++i)
        {
            sounds.push_back (rig.add (c.layers[i], 60, 60));

            if (c.recordPerLayer[i] >= 0)
                expected.push_back ({ c.recordPerLayer[i], 60, (int) i + 1 });
        }

        rig.strike (60);
        expectVoices (rig, c.busy, sounds, expected, c.name);
    }
}

//==============================================================================
template <typename Rig>
class PianoEventAtFullPolyphony : public ::testing::Test {};

using EveryPiano = ::testing::Types<PianoRig<MyPianoSynthesizer>, PianoRig<MyRAMPianoSynthesizer>, PianoRig<MyMemoryMappedPianoSynthesizer>>;
TYPED_TEST_SUITE (PianoEventAtFullPolyphony, EveryPiano);

TYPED_TEST (PianoEventAtFullPolyphony, EveryVoiceItStartsTakesAVoiceOfItsOwnWhileOneIsLeft)
{
    // Busy keys 40, 55, 45, 50 (and 47, the loudest, for the pedal). A start takes its key's own
    // voice first, the voice it replaces; the event's next start must then leave that one alone
    // and take the quietest voice between the outer held notes.
    using Rig = TypeParam;

    const struct
    {
        const char* name;
        std::vector<int> busy;
        std::vector<int> extraLayers;   // added after the busy notes, over 40..59 (layer 5 on note 1)
        std::function<void (Rig&)> event;
        std::vector<Expected> expected;
    } cases[] = {
        { "a key's two release samples", { 40, 55, 45, 50 }, { 3, 3 },
          [] (Rig& rig) { rig.synth.noteOff (1, 45, 0.0f, true); },
          { { 2, 45, 1 }, { 3, 45, 2 } } },
        { "a crossfade to two pedal-up layers", { 40, 55, 45, 50 }, { 0 },
          [] (Rig& rig) { rig.crossfade (2); },
          { { 2, 45, 0 }, { 3, 45, 1 } } },
        { "the pedal-up noise after the pedal's release samples", { 40, 55, 45, 50, 47 }, { 3, 5 },
          [] (Rig& rig)
          {
              rig.synth.handleSustainPedal (1, true);
              rig.synth.noteOff (1, 45, 0.0f, true);
              rig.synth.noteOff (1, 50, 0.0f, true);
              rig.synth.pedalNoiseOn = true;
              rig.synth.handleSustainPedal (1, false);
          },
          { { 2, 45, 1 }, { 3, 50, 1 }, { 4, 1, 2 } } },
    };

    for (const auto& c : cases)
    {
        Rig rig ((int) c.busy.size());
        std::vector<const void*> sounds { startBusy (rig, c.busy) };

        for (auto layer : c.extraLayers)
            sounds.push_back (layer == 5 ? rig.add (layer, 1, 1) : rig.add (layer, 40, 59));

        c.event (rig);
        expectVoices (rig, c.busy, sounds, c.expected, c.name);
    }
}
