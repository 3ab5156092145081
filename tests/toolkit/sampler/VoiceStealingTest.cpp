#include "sampler/SamplerTestSupport.h"

#include <my_graphics_modules/sampler/MyVoiceStealing.h>

#include <algorithm>
#include <functional>
#include <random>

namespace
{
    /** The fields the stealing choice reads, with both orders' keys. */
    struct StealVoice
    {
        bool isPlayingButReleased() const   { return currentlyPlayingNote >= 0 && ! (keyIsDown || sustainPedalDown || sostenutoPedalDown); }

        int currentlyPlayingNote = -1;
        bool keyIsDown = false, sustainPedalDown = false, sostenutoPedalDown = false;
        float level = 0.0f;
        juce::uint32 noteOnTime = 0;
        bool accepted = true;
    };

    /** The rule written out as it reads: the usable voices sorted (ties in voice order), the
        lowest and highest held notes protected, then the first that plays the note, the first
        released one, the first whose key is up and the first of the rest, each unprotected, and
        last the highest, then the lowest held note. The spared voices are passed over in that
        order while another voice is left. */
    template <typename Before, typename Spares>
    const StealVoice* stolenBySortedRule (const std::vector<StealVoice*>& voices, int note, Before&& before, Spares&& spares)
    {
        std::vector<const StealVoice*> usable;
        const StealVoice* low = nullptr;
        const StealVoice* top = nullptr;

        for (const auto* v : voices)
        {
            if (! v->accepted)
                continue;

            usable.push_back (v);

            if (! v->isPlayingButReleased())
            {
                if (low == nullptr || v->currentlyPlayingNote < low->currentlyPlayingNote)
                    low = v;

                if (top == nullptr || v->currentlyPlayingNote > top->currentlyPlayingNote)
                    top = v;
            }
        }

        std::stable_sort (usable.begin(), usable.end(), [&before] (const StealVoice* a, const StealVoice* b) { return before (*a, *b); });

        if (top == low)
            top = nullptr;

        const auto unprotected = [low, top] (const StealVoice* v) { return v != low && v != top; };
        const std::function<bool (const StealVoice*)> steps[] = {
            [note] (const StealVoice* v) { return v->currentlyPlayingNote == note; },
            [&] (const StealVoice* v) { return unprotected (v) && v->isPlayingButReleased(); },
            [&] (const StealVoice* v) { return unprotected (v) && ! v->keyIsDown; },
            [&] (const StealVoice* v) { return unprotected (v); },
        };

        std::vector<const StealVoice*> order;

        for (const auto& step : steps)
            for (const auto* v : usable)
                if (step (v))
                    order.push_back (v);

        for (const auto* v : { top, low })
            if (v != nullptr)
                order.push_back (v);

        for (const auto* v : order)
            if (! spares (*v))
                return v;

        return order.empty() ? nullptr : order.front();
    }

    /** Voices with few distinct notes, levels and ages, so that equal keys, shared notes and an
        equal lowest and highest note all occur. */
    std::vector<StealVoice> randomVoices (std::mt19937& rng)
    {
        const int sizes[] = { 1, 2, 3, 5, 8, 13, 128 };
        std::vector<StealVoice> voices ((size_t) sizes[rng() % std::size (sizes)]);
        const auto coin = [&rng] { return rng() % 2 == 0; };

        for (auto& v : voices)
        {
            v.currentlyPlayingNote = (int) (rng() % 9u) - 1;
            v.keyIsDown = coin();
            v.sustainPedalDown = rng() % 4 == 0;
            v.sostenutoPedalDown = rng() % 4 == 0;
            v.level = rng() % 2 == 0 ? 0.25f * (float) (rng() % 4u) : std::uniform_real_distribution<float> (0.0f, 1.0f) (rng);
            v.noteOnTime = rng() % 3 == 0 ? (juce::uint32) (rng() % 4u) : (juce::uint32) rng();
            v.accepted = rng() % 5 != 0;
        }

        return voices;
    }
}

TEST (VoiceStealing, OnePassChoiceIsTheSortedRulesChoice)
{
    std::mt19937 rng (2024);
    std::mt19937 sparing (7);   // apart, so the states stay those of the comparison without sparing

    const auto quieter = [] (const StealVoice& a, const StealVoice& b) { return a.level < b.level; };
    const auto older = [] (const StealVoice& a, const StealVoice& b) { return a.noteOnTime < b.noteOnTime; };

    for (int round = 0; round < 20000; ++round)
    {
        auto states = randomVoices (rng);
        std::vector<StealVoice*> voices;

        for (auto& v : states)
            voices.push_back (&v);

        const auto note = (int) (rng() % 16u);   // half the time a note that no voice plays
        const auto accepts = [] (const StealVoice& v) { return v.accepted; };
        const auto none = [] (const StealVoice&) { return false; };

        const auto* byLevel = MyVoiceStealing::choose (voices, note, accepts, quieter);
        const auto* byAge = MyVoiceStealing::choose (voices, note, accepts, older);

        ASSERT_EQ (byLevel, stolenBySortedRule (voices, note, quieter, none)) << "round " << round;
        ASSERT_EQ (byAge, stolenBySortedRule (voices, note, older, none)) << "round " << round;

        // An event's starts: the ages after `before` (one voice's age less 1 or 2), as many as
        // count: none, one, two, half of all ages or all but one, the counter wrapping among them.
        const juce::uint32 counts[] = { 0u, 1u, 2u, 0x80000000u, 0xffffffffu };
        const MyEventStarts::Starts event { states[sparing() % states.size()].noteOnTime - 1u - (juce::uint32) (sparing() % 2u),
                                            counts[sparing() % std::size (counts)] };
        const auto spares = [event] (const StealVoice& v)
        {
            const juce::uint32 age = v.noteOnTime - event.before;
            return age >= 1u && age <= event.count;
        };

        ASSERT_EQ (MyVoiceStealing::choose (voices, note, accepts, event, quieter), stolenBySortedRule (voices, note, quieter, spares))
            << "round " << round << ", sparing " << event.count << " after " << event.before;
        ASSERT_EQ (MyVoiceStealing::choose (voices, note, accepts, event, older), stolenBySortedRule (voices, note, older, spares))
            << "round " << round << ", sparing " << event.count << " after " << event.before;
    }
}

//==============================================================================
namespace
{
    /** A voice that plays any sound and stays busy once started, silently: only the manager's own
        work is timed. */
    class BusyVoice final : public MySynthesizerVoice
    {
    public:
        bool canPlaySound (MySynthesizerSound* s) override   { return s != nullptr; }
        void startNote (int, float, MySynthesizerSound*, int) override {}
        void stopNote (float, bool allowTailOff) override    { if (! allowTailOff) clearCurrentNote(); }
        void pitchWheelMoved (int) override {}
        void controllerMoved (int, int) override {}
        using MySynthesizerVoice::renderNextBlock;
        void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    };

    /** Note-ons spread over one block, on notes and velocities that wander over their ranges. */
    juce::MidiBuffer burstOfNoteOns (int count, int blockLength)
    {
        juce::MidiBuffer midi;

        for (int i = 0; i < count; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 21 + (i * 37) % 88, (juce::uint8) (1 + (i * 53) % 127)),
                           (int) ((juce::int64) i * blockLength / count));

        return midi;
    }

    /** The fastest of a few runs of fn, in milliseconds. */
    template <typename Fn>
    double fastestMs (Fn&& fn)
    {
        auto fastest = std::numeric_limits<double>::max();

        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            fn();
            fastest = juce::jmin (fastest, juce::Time::getMillisecondCounterHiRes() - start);
        }

        return fastest;
    }

    /** The time of 10 000 choices of a voice to steal among the manager's voices, after a block of
        note-ons has set them going. */
    template <typename Manager, typename Render, typename Sound>
    double msFor10000Steals (Manager& synth, Render&& render, Sound* sound)
    {
        render (burstOfNoteOns (1000, 512));

        return fastestMs ([&]
        {
            for (int i = 0; i < 10000; ++i)
                if (synth.findVoiceToSteal (sound, 1, 21 + (i * 37) % 88) == nullptr)
                    ADD_FAILURE();
        });
    }
}

TEST (VoiceStealing, StealsForABurstOf10000NoteOnsAmong128VoicesTakeLessThanABlock)
{
    // A burst of 10 000 note-ons in one block of 512 samples at 48 kHz steals for nearly every one
    // of them; sorting the voices for each steal took several blocks' time. Debug and sanitizer
    // builds run this code about ten times slower than optimised ones and get ten blocks.
   #if JUCE_DEBUG || defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
    constexpr double slowdown = 10.0;
   #else
    constexpr double slowdown = 1.0;
   #endif
    constexpr int numVoices = 128;
    const auto budgetMs = 1000.0 * 512.0 / 48000.0 * slowdown;
    juce::AudioBuffer<float> out (2, 512), send (2, 512);

    MySynthesizer manager;
    auto anySound = samplertest::makeConstantSound (0.1f);
    manager.addSound (anySound);

    MyRAMPianoSynthesizer ram;
    auto ramSound = samplertest::makePianoSound (0);
    ram.addSound (ramSound);

    MyMemoryMappedPianoSynthesizer mapped;
    auto mappedSound = samplertest::makePianoSound<MyMemoryMappedPianoSound> (0);
    mappedSound->preloadedLength = mappedSound->length;
    mapped.addSound (mappedSound);

    for (int i = 0; i < numVoices; ++i)
    {
        manager.addVoice (std::make_unique<BusyVoice>());
        ram.addVoice();
        mapped.addVoice();
    }

    manager.setCurrentPlaybackSampleRate (48000.0);
    ram.setCurrentPlaybackSampleRate (48000.0);
    mapped.setCurrentPlaybackSampleRate (48000.0);

    const auto managerMs = msFor10000Steals (manager, [&] (const juce::MidiBuffer& m) { manager.renderNextBlock (out, m, 0, 512); },
                                             static_cast<MySynthesizerSound*> (anySound.get()));
    const auto ramMs = msFor10000Steals (ram, [&] (const juce::MidiBuffer& m) { ram.renderNextBlock (out, m, 0, 512); }, ramSound.get());
    const auto mappedMs = msFor10000Steals (mapped, [&] (const juce::MidiBuffer& m) { mapped.renderNextBlock (out, send, m, 0, 512); },
                                            mappedSound.get());

    EXPECT_LT (managerMs, budgetMs);
    EXPECT_LT (ramMs, budgetMs);
    EXPECT_LT (mappedMs, budgetMs);
}
