#include "sampler/SamplerTestSupport.h"

using samplertest::makePianoSound;
using samplertest::addVoices;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;

    /** A sound of the synthesiser's kind over notes low..high, its whole sample in memory. */
    template <typename Synth>
    auto soundFor (int layerType, int low = 0, int high = 127)
    {
        if constexpr (std::is_same_v<Synth, MyMemoryMappedPianoSynthesizer>)
        {
            auto s = makePianoSound<MyMemoryMappedPianoSound> (layerType, low, high);
            s->preloadedLength = s->length;
            return s;
        }
        else
        {
            return makePianoSound<MyRAMPianoSound> (layerType, low, high);
        }
    }

    /** Renders a block of the voices into out (the base class renders nothing). */
    template <typename Synth>
    void render (Synth& synth, juce::AudioBuffer<float>& out)
    {
        out.clear();

        if constexpr (std::is_same_v<Synth, MyMemoryMappedPianoSynthesizer>)
        {
            juce::AudioBuffer<float> send (2, out.getNumSamples());
            send.clear();
            synth.renderVoices (out, send, 0, out.getNumSamples());
        }
        else
        {
            synth.renderVoices (out, 0, out.getNumSamples());
        }
    }

    template <typename Synth>
    auto voicesOn (const Synth& synth, int note)
    {
        std::vector<decltype (synth.getVoice (0))> found;

        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (synth.getVoice (i)->isVoiceActive() && synth.getVoice (i)->currentlyPlayingNote == note)
                found.push_back (synth.getVoice (i));

        return found;
    }

    /** Over four blocks, every voice rises from the start level 0.002 toward 1 with the attack's
        one-pole step c = 1 - e^(-1000 / (ms × rate)): after n samples 1 - 0.998 (1 - c)^n. */
    template <typename Synth, typename Voices>
    void expectAttackOverTheFirstBlocks (Synth& synth, const Voices& voices, float attackMs, const std::string& label)
    {
        const auto c = 1.0 - std::exp (-1000.0 / ((double) attackMs * rate));
        juce::AudioBuffer<float> out (2, blockSize);

        for (int block = 1; block <= 4; ++block)
        {
            render (synth, out);

            for (auto* v : voices)
            {
                ASSERT_TRUE (v->isVoiceActive()) << label << ", layer " << v->getLayerType() << ", block " << block;
                EXPECT_FALSE (v->releasing) << label << ", layer " << v->getLayerType();
                EXPECT_EQ (v->envTarget, 1.0f) << label << ", layer " << v->getLayerType();
                EXPECT_NEAR (v->envValue, 1.0 - 0.998 * std::pow (1.0 - c, blockSize * block), 1.0e-4)
                    << label << ", layer " << v->getLayerType() << ", block " << block;
            }
        }
    }
}

//==============================================================================
TEST (PianoNoteOn, TheRAMPianosLayersOfOneNoteOnLeaveEachOtherAlone)
{
    // A fresh voice has not rendered yet and reads as silent: the note's other layer must not
    // take it for an earlier, quieter strike of the key. The counter that ages the voices may
    // wrap between the layers.
    const struct { int first, second; juce::uint32 counter; } cases[] = {
        { 0, 4, 0 }, { 4, 0, 0 }, { 0, 4, 0xffffffffu }, { 4, 0, 0xffffffffu },
    };

    for (const auto& c : cases)
    {
        const auto label = std::to_string (c.first) + " then " + std::to_string (c.second) + ", counter " + std::to_string (c.counter);
        MyRAMPianoSynthesizer synth;
        addVoices (synth, 4);
        synth.lastNoteOnCounter = c.counter;

        for (auto layer : { c.first, c.second })
        {
            auto sound = soundFor<MyRAMPianoSynthesizer> (layer, 60, 60);
            sound->attackMs = 20.0f;
            synth.addSound (sound);
        }

        synth.noteOn (1, 60, 0.7f);
        const auto voices = voicesOn (synth, 60);
        ASSERT_EQ (voices.size(), 2u) << label;

        for (auto* v : voices)
            EXPECT_TRUE (v->mayTriggerRelease) << label << ", layer " << v->getLayerType();

        expectAttackOverTheFirstBlocks (synth, voices, 20.0f, label);
    }
}

TEST (PianoNoteOn, TheMappedPianosLayersOfOneNoteOnLeaveEachOtherAlone)
{
    // Pedal down: key 60 sounds layers 0 and 2. With three of the five voices busy the repeated
    // strike's busy rule applies, which releases any earlier voice of the key much quieter than
    // the new strike.
    const struct { int first, second, busyVoices; } cases[] = {
        { 0, 2, 3 }, { 2, 0, 3 }, { 0, 2, 0 }, { 2, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto label = std::to_string (c.first) + " then " + std::to_string (c.second) + ", " + std::to_string (c.busyVoices) + " busy";
        MyMemoryMappedPianoSynthesizer synth;
        addVoices (synth, 5);
        synth.addSound (soundFor<MyMemoryMappedPianoSynthesizer> (0, 40, 50));

        for (auto layer : { c.first, c.second })
        {
            auto sound = soundFor<MyMemoryMappedPianoSynthesizer> (layer, 60, 60);
            sound->attackMs = 20.0f;
            synth.addSound (sound);
        }

        synth.handleSustainPedal (1, true);

        for (int i = 0; i < c.busyVoices; ++i)
            synth.noteOn (1, 40 + i, 0.5f);

        synth.noteOn (1, 60, 0.7f);
        const auto voices = voicesOn (synth, 60);
        ASSERT_EQ (voices.size(), 2u) << label;
        expectAttackOverTheFirstBlocks (synth, voices, 20.0f, label);
    }
}

//==============================================================================
template <typename Synth>
class PianoVelocity : public ::testing::Test {};

using PianoSynthesizers = ::testing::Types<MyPianoSynthesizer, MyRAMPianoSynthesizer, MyMemoryMappedPianoSynthesizer>;
TYPED_TEST_SUITE (PianoVelocity, PianoSynthesizers);

TYPED_TEST (PianoVelocity, ARangePastOnePlaysEveryMidiVelocityAndOnlyNonFiniteOrNegativeOnesStartNothing)
{
    TypeParam synth;
    addVoices (synth, 2);
    synth.addSound (soundFor<TypeParam> (0));
    synth.velocityRange = { 0.0f, 1.2f };

    for (const auto midiVelocity : { 1, 100, 127 })
    {
        synth.handleMidiEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) midiVelocity));
        const auto voices = voicesOn (synth, 60);
        ASSERT_EQ (voices.size(), 1u) << midiVelocity;
        auto& v = *voices.front();
        EXPECT_FLOAT_EQ (v.velocity, 1.2f * (float) midiVelocity / 127.0f) << midiVelocity;

        if (midiVelocity == 127)
        {
            // Past 1 the velocity-mapped cutoffs hold at their ranges' ends: the first cutoff at
            // 20 kHz, the high-pass (mapped from 1 - velocity) at 10 Hz; the note sounds, finite.
            EXPECT_FLOAT_EQ ((float) v.cutoffA, 20000.0f);
            EXPECT_FLOAT_EQ ((float) v.highPassHz, 10.0f);

            juce::AudioBuffer<float> out (2, 4 * blockSize);
            render (synth, out);

            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < out.getNumSamples(); ++s)
                    ASSERT_TRUE (std::isfinite (out.getSample (ch, s))) << ch << " " << s;

            if constexpr (! std::is_same_v<TypeParam, MyPianoSynthesizer>)
            {
                EXPECT_GT (out.getMagnitude (0, 0, out.getNumSamples()), 0.01f);
            }
        }

        synth.allNotesOff (0, false);
    }

    const struct { float velocity; bool plays; } cases[] = {
        { 1.2f, true },
        { std::numeric_limits<float>::quiet_NaN(), false },
        { -0.5f, false },
        { std::numeric_limits<float>::infinity(), false },
    };

    for (const auto& c : cases)
    {
        synth.noteOn (1, 60, c.velocity);
        EXPECT_EQ (voicesOn (synth, 60).size(), c.plays ? 1u : 0u) << c.velocity;
        synth.allNotesOff (0, false);
    }
}
