/*
    MySamplerVoice against juce::SamplerVoice, which does the same linear interpolation, ADSR and
    gains, on the same sample: 30 s of stereo 48 kHz, rendered at 48 kHz in 512-sample blocks
    by 16 or 64 sounding voices, their notes held in the sustain or (the _release cases) in their
    release. Both sides start the same notes at velocity 1 (where both voices' gains are 1), and
    the program first checks that they render the same signal. The counter "per_voice_sample" is
    the time per voice and output sample.
*/

#include <my_graphics_modules/my_graphics_modules.h>

#include <benchmark/benchmark.h>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int sampleSeconds = 30;

    /** The sample as a WAV file in memory, so both sides read it through a reader. */
    const juce::MemoryBlock& sampleFile()
    {
        // Built on the first call and kept until the program ends. It has to live that long,
        // because sampleReader opens streams that refer to these bytes without copying them.
        static const juce::MemoryBlock block = []
        {
            const auto frames = (int) rate * sampleSeconds;
            juce::AudioBuffer<float> data (2, frames);

            for (int i = 0; i < frames; ++i)
            {
                const auto t = (float) i / (float) rate;
                // The two sines add up to at most 0.5, and the channels differ in pitch and sign,
                // so swapped channels would not compare equal.
                data.setSample (0, i, 0.4f * std::sin (6.2831853f * 220.0f * t) + 0.1f * std::sin (6.2831853f * 1330.0f * t));
                data.setSample (1, i, 0.4f * std::sin (6.2831853f * 221.0f * t) - 0.1f * std::sin (6.2831853f * 990.0f * t));
            }

            juce::MemoryBlock b;
            juce::WavAudioFormat wav;
            auto stream = std::make_unique<juce::MemoryOutputStream> (b, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 32, {}, 0));
            stream.release();
            writer->writeFromAudioSampleBuffer (data, 0, frames);
            // Must happen before the return: destroying the writer completes the WAV header and
            // closes the stream that fills b. Left to the end of the scope, this would come after
            // the return value is made.
            writer.reset();
            return b;
        }();

        return block;
    }

    std::unique_ptr<juce::AudioFormatReader> sampleReader()
    {
        juce::WavAudioFormat wav;
        // The first false makes the stream refer to the static block instead of copying it. The
        // final true lets the format delete the stream if it cannot open it, which is why
        // ownership is released here.
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (std::make_unique<juce::MemoryInputStream> (sampleFile(), false).release(), true));
    }

    constexpr float attackSeconds = 0.01f, releaseSeconds = 0.3f;

    /** The note of each voice, between an octave below and an octave above the root: 25 notes,
        repeated on the next MIDI channel, so that no note-on strikes a note that is sounding (which
        would send the older voice into its release). */
    int noteOf (int voice)      { return 48 + (voice * 7) % 25; }
    int channelOf (int voice)   { return 1 + voice / 25; }

    juce::BigInteger allNotes()
    {
        juce::BigInteger n;
        n.setRange (0, 128, true);
        return n;
    }

    //==============================================================================
    /** Our engine's synthesiser with MySamplerVoices. */
    struct Ours
    {
        using Synth = MySynthesizer;
        using Voice = MySynthesizerVoice;

        static Voice* addVoice (Synth& synth)   { return synth.addVoice (std::make_unique<MySamplerVoice>()); }

        static void addSound (Synth& synth)
        {
            auto reader = sampleReader();
            MySamplerSound::Ptr sound (new MySamplerSound());
            sound->length = (int) reader->lengthInSamples;
            sound->data = std::make_unique<juce::AudioBuffer<float>> (2, sound->length + 4);
            reader->read (sound->data.get(), 0, sound->length + 4, 0, true, true);
            sound->sourceSampleRate = reader->sampleRate;
            sound->midiNotes = allNotes();
            sound->midiRootNote = 60;
            sound->envelope = { attackSeconds, 0.1f, 1.0f, releaseSeconds };   // as juce::SamplerSound sets it up
            synth.addSound (sound);
            synth.shouldStealNotes = false;
        }
    };

    /** JUCE's synthesiser with juce::SamplerVoices. */
    struct Juce
    {
        using Synth = juce::Synthesiser;
        using Voice = juce::SynthesiserVoice;

        static Voice* addVoice (Synth& synth)   { return synth.addVoice (std::make_unique<juce::SamplerVoice>().release()); }

        static void addSound (Synth& synth)
        {
            auto reader = sampleReader();
            synth.addSound (std::make_unique<juce::SamplerSound> ("sample", *reader, allNotes(), 60, attackSeconds, releaseSeconds, sampleSeconds + 1.0).release());
            synth.setNoteStealingEnabled (false);
        }
    };

    template <typename Side>
    struct Voices
    {
        explicit Voices (int numVoices)
        {
            for (int i = 0; i < numVoices; ++i)
                voices.push_back (Side::addVoice (synth));

            synth.setCurrentPlaybackSampleRate (rate);
            Side::addSound (synth);
        }

        // A note-on takes the first free voice, so voice i plays the note of voice i as long as
        // it is the only free one or the free ones are started in order.
        void start (int i)     { synth.noteOn (channelOf (i), noteOf (i), 1.0f); }
        void release (int i)   { synth.noteOff (channelOf (i), noteOf (i), 1.0f, true); }

        /** Held notes: a voice whose note has reached the sample's end starts it again. */
        void keepSounding()
        {
            for (int i = 0; i < (int) voices.size(); ++i)
                if (! voices[(size_t) i]->isVoiceActive())
                    start (i);
        }

        /** Released notes: each voice starts its note again every 24 blocks (in turn, block by
            block) and releases it in the block after; so every voice renders its release in 23
            of 24 blocks, and no release reaches its end within the 28 blocks it lasts, where
            MySamplerVoice stops and juce::SamplerVoice renders silence up to the sample's end. */
        void keepReleasing()
        {
            constexpr int cycle = 24;

            // The first block starts every note; from the next on, each is released at least one
            // block after its start, when its attack has ended.
            if (block++ == 0)
            {
                keepSounding();
                return;
            }

            for (int i = 0; i < (int) voices.size(); ++i)
            {
                const auto phase = (block + i) % cycle;

                if (phase == 0)
                {
                    voices[(size_t) i]->stopNote (0.0f, false);
                    start (i);
                }
                else if (phase == 1)
                {
                    release (i);
                }
            }
        }

        void render (juce::AudioBuffer<float>& out)
        {
            for (auto* v : voices)
                v->renderNextBlock (out, 0, blockSize);
        }

        typename Side::Synth synth;
        std::vector<typename Side::Voice*> voices;
        int block = 0;
    };

    enum class Notes { held, released };

    template <typename Side>
    void nextBlock (Voices<Side>& voices, Notes notes, juce::AudioBuffer<float>& out)
    {
        notes == Notes::held ? voices.keepSounding() : voices.keepReleasing();
        out.clear();
        voices.render (out);
    }

    template <typename Side, Notes notes>
    void renderVoices (benchmark::State& state)
    {
        const auto numVoices = (int) state.range (0);
        Voices<Side> voices (numVoices);
        juce::AudioBuffer<float> out (2, blockSize);

        for (auto _ : state)
        {
            nextBlock (voices, notes, out);
            benchmark::DoNotOptimize (out.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        state.counters["per_voice_sample"] = benchmark::Counter ((double) numVoices * blockSize,
                                                                 benchmark::Counter::kIsIterationInvariantRate
                                                                     | benchmark::Counter::kInvert);
    }

    /** Both sides render the same signal, bit for bit, over a run of blocks: for held notes up to
        past the end of the highest notes' sample (15 s), where their voices start again. Released
        notes must also leave every voice of ours sounding: one that stopped at the end of its
        release would do less work than JUCE's, which goes on rendering silence. */
    bool renderTheSame (int numVoices, Notes notes)
    {
        Voices<Ours> ours (numVoices);
        Voices<Juce> theirs (numVoices);
        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
        const auto numBlocks = notes == Notes::held ? 1500 : 200;
        auto worst = 0.0f;
        auto bitForBit = true, allSounding = true;

        for (int block = 0; block < numBlocks; ++block)
        {
            nextBlock (ours, notes, a);
            nextBlock (theirs, notes, b);

            if (notes == Notes::released)
                for (auto* v : ours.voices)
                    allSounding = allSounding && v->isVoiceActive();

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto x = a.getSample (ch, i), y = b.getSample (ch, i);
                    bitForBit = bitForBit && juce::readUnaligned<juce::uint32> (&x) == juce::readUnaligned<juce::uint32> (&y);
                    worst = std::max (worst, std::abs (x - y));
                }
        }

        std::printf ("%d voices, %s notes, %d blocks: MySamplerVoice and juce::SamplerVoice %s (largest difference %g)%s\n",
                     numVoices, notes == Notes::held ? "held" : "released", numBlocks,
                     bitForBit ? "agree bit for bit" : "DIFFER", (double) worst,
                     allSounding ? "" : "; a voice of ours stopped at the end of its release");
        return bitForBit && allSounding;
    }
}

BENCHMARK_TEMPLATE (renderVoices, Ours, Notes::held)->Name ("MySamplerVoice")->Arg (16)->Arg (64);
BENCHMARK_TEMPLATE (renderVoices, Juce, Notes::held)->Name ("juce::SamplerVoice")->Arg (16)->Arg (64);
BENCHMARK_TEMPLATE (renderVoices, Ours, Notes::released)->Name ("MySamplerVoice_release")->Arg (16)->Arg (64);
BENCHMARK_TEMPLATE (renderVoices, Juce, Notes::released)->Name ("juce::SamplerVoice_release")->Arg (16)->Arg (64);

int main (int argc, char** argv)
{
    auto same = true;

    for (const auto notes : { Notes::held, Notes::released })
        for (const auto numVoices : { 16, 64 })
            same = renderTheSame (numVoices, notes) && same;

    if (! same)
        return 1;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
