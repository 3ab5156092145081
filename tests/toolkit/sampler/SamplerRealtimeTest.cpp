/*
 * Exercises the sampler and piano managers under the conditions of a live audio callback: dense
 * MIDI, no heap allocation while rendering, and calls from two threads at once. Two builders
 * supply managers with voices, a rate and sounds already set, and a seeded generator supplies the
 * MIDI for the rendered blocks. The threaded tests join their second thread before they look at
 * the final state, so those reads do not race.
 */
#include "sampler/SamplerTestSupport.h"
#include "TestSupport.h"
#include "AllocationCounter.h"

#include <random>
#include <thread>

namespace
{
    /** A busy stretch of MIDI: more notes than voices (so voices are stolen), note-offs, the three
        pedals, the pitch wheel, aftertouch and a final all-notes-off. */
    juce::MidiBuffer busyMidi (int blockLength, unsigned int seed)
    {
        // The sequence depends on the seed alone, so a failing block can be replayed. The block
        // length must be at least 1, because it is the divisor for the positions.
        std::mt19937 rng (seed);
        juce::MidiBuffer midi;

        for (int i = 0; i < 40; ++i)
        {
            const auto position = (int) (rng() % (unsigned int) blockLength);
            const auto note = 21 + (int) (rng() % 88u);

            // Values 6 and 7 both fall to the default, so about a quarter of the 40 events are
            // note-ons. Their velocity starts at 1, since a note-on with velocity 0 means note-off
            // in MIDI.
            switch (rng() % 8u)
            {
                case 0:  midi.addEvent (juce::MidiMessage::noteOff (1, note), position); break;
                case 1:  midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, (int) (rng() % 128u)), position); break;
                case 2:  midi.addEvent (juce::MidiMessage::controllerEvent (1, 66, (int) (rng() % 128u)), position); break;
                case 3:  midi.addEvent (juce::MidiMessage::controllerEvent (1, 67, (int) (rng() % 128u)), position); break;
                case 4:  midi.addEvent (juce::MidiMessage::pitchWheel (1, (int) (rng() % 16384u)), position); break;
                case 5:  midi.addEvent (juce::MidiMessage::aftertouchChange (1, note, 50), position); break;
                default: midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + rng() % 127u)), position); break;
            }
        }

        // Positions are drawn in no order, but the buffer sorts by position and puts a new event
        // after others at the same one, so this stays last even if another event falls on the
        // final sample.
        midi.addEvent (juce::MidiMessage::allNotesOff (1), blockLength - 1);
        return midi;
    }

    std::unique_ptr<MySynthesizer> makeSamplerManager (int numVoices)
    {
        auto synth = std::make_unique<MySynthesizer>();

        for (int i = 0; i < numVoices; ++i)
            synth->addVoice (std::make_unique<MySamplerVoice>());

        synth->setCurrentPlaybackSampleRate (48000.0);

        auto sound = samplertest::makeSamplerSound (samplertest::makeData (2, 48000, [] (int, int i) { return std::sin ((float) i * 0.01f); }),
                                                    48000.0, 0, 127, 60);
        // Replaces the instant envelope from makeSamplerSound with one whose stages take time, so
        // blocks also render ramps.
        sound->envelope = { 0.005f, 0.1f, 0.7f, 0.05f };
        synth->addSound (sound);
        synth->addSound (samplertest::makeConstantSound (0.1f, 20000, 44100.0));
        return synth;
    }

    std::unique_ptr<MyPianoSynthesizer> makePianoManager (int numVoices)
    {
        auto synth = std::make_unique<MyPianoSynthesizer>();

        for (int i = 0; i < numVoices; ++i)
            synth->addVoice();

        synth->setCurrentPlaybackSampleRate (48000.0);
        synth->pedalNoiseOn = true;

        // Layers 0 to 3 cover notes 2 to 127, while layer 4 gets note 0 alone and layer 5 note 1
        // alone. The random notes here run from 21 to 108, so none of them falls on those two.
        for (int layer = 0; layer <= 5; ++layer)
            synth->addSound (samplertest::makePianoSound (layer, layer >= 4 ? layer - 4 : 2, layer >= 4 ? layer - 4 : 127));

        return synth;
    }

    /** A render thread drives the manager through its block entry point with MIDI of its own
        while a MIDI thread sends events straight to the handlers. */
    template <typename Manager>
    void renderWhileMidiArrives (Manager& synth)
    {
        // Both counters and the manager are captured by reference, so the thread has to be joined
        // before this function returns.
        std::atomic<bool> stop { false };
        std::atomic<int> sent { 0 };

        std::thread midiThread ([&]
        {
            std::mt19937 rng (7);

            while (! stop.load())
            {
                const auto note = 21 + (int) (rng() % 88u);

                switch (rng() % 5u)
                {
                    case 0:  synth.handleMidiEvent (juce::MidiMessage::noteOff (1, note)); break;
                    case 1:  synth.handleMidiEvent (juce::MidiMessage::controllerEvent (1, 64, (int) (rng() % 128u))); break;
                    case 2:  synth.handleMidiEvent (juce::MidiMessage::pitchWheel (1, (int) (rng() % 16384u))); break;
                    default: synth.handleMidiEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + rng() % 127u))); break;
                }

                ++sent;
            }
        });

        juce::AudioBuffer<float> buffer (2, 256);
        bool finite = true;

        // Runs at least 400 blocks, and longer until 500 events have arrived, so that the two
        // threads really overlap. The cap below ends the loop if the MIDI thread hardly gets to
        // run.
        for (int block = 0; block < 400 || sent.load() < 500; ++block)
        {
            buffer.clear();
            const auto midi = busyMidi (256, (unsigned int) block);
            synth.renderNextBlock (buffer, midi, 0, 256);
            finite = finite && testsupport::allFinite (buffer);

            if (block > 100000)
                break;
        }

        stop = true;
        midiThread.join();
        EXPECT_TRUE (finite);
        EXPECT_GT (sent.load(), 0);
    }
}

TEST (SamplerRealtime, BlockEntryPointsAllocateNothingOncePrepared)
{
   #if ! VENDRAKE3_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "the allocator is interposed by the sanitizer";
   #else
    // Proves that the counter works: if it never counted, the zero expected below would mean
    // nothing.
    EXPECT_GT (testsupport::allocationsDuring ([] { juce::AudioBuffer<float> scratch (2, 64); }), 0);

    auto sampler = makeSamplerManager (6);
    auto piano = makePianoManager (6);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::AudioBuffer<double> doubles (2, 512);

    // The double path sizes each voice's scratch buffer on its first block.
    doubles.clear();
    sampler->renderNextBlock (doubles, {}, 0, 512);

    for (unsigned int seed = 0; seed < 20; ++seed)
    {
        // Built outside the measured lambda, because filling a MIDI buffer allocates.
        const auto midi = busyMidi (512, seed);
        buffer.clear();
        doubles.clear();

        const auto allocations = testsupport::allocationsDuring ([&]
        {
            sampler->renderNextBlock (buffer, midi, 0, 512);
            sampler->renderNextBlock (doubles, midi, 0, 512);
            piano->renderNextBlock (buffer, midi, 0, 512);
        });

        EXPECT_EQ (allocations, 0) << "seed " << seed;
    }
   #endif
}

TEST (SamplerRealtime, ARenderThreadAndAMidiThreadShareOneManager)
{
    auto sampler = makeSamplerManager (8);
    renderWhileMidiArrives (*sampler);

    auto piano = makePianoManager (8);
    renderWhileMidiArrives (*piano);
}

TEST (SamplerRealtime, TwoThreadsChangingTheRateLeaveEveryVoiceAtTheManagersRate)
{
    // Each thread alternates between two rates of its own, so every call changes the rate.
    const auto fromTwoThreads = [] (auto& synth)
    {
        std::thread other ([&synth]
        {
            for (int i = 0; i < 300; ++i)
                synth.setCurrentPlaybackSampleRate (i % 2 == 0 ? 44100.0 : 96000.0);
        });

        for (int i = 0; i < 300; ++i)
            synth.setCurrentPlaybackSampleRate (i % 2 == 0 ? 48000.0 : 88200.0);

        other.join();
    };

    auto sampler = makeSamplerManager (4);
    fromTwoThreads (*sampler);

    // Both loops end at i = 299, so the last rate set is 96000 or 88200, depending on which thread
    // called last. The voices are therefore compared with the manager's rate and not with a fixed
    // number; a mismatch would mean two changes had interleaved.
    for (int i = 0; i < sampler->getNumVoices(); ++i)
        EXPECT_EQ (sampler->getVoice (i)->currentSampleRate, sampler->getSampleRate());

    auto piano = makePianoManager (4);
    fromTwoThreads (*piano);

    for (int i = 0; i < piano->getNumVoices(); ++i)
        EXPECT_EQ (piano->getVoice (i)->sampleRate, piano->sampleRate);
}
