/*
    MySamplerVoice against juce::SamplerVoice, which does the same linear interpolation, ADSR and
    gains, on the same sample: 30 s of stereo 48 kHz, rendered at 48 kHz in 512-sample blocks
    by 16 or 64 sounding voices. Both sides start the same notes at velocity 1 (where both voices'
    gains are 1), and the program first checks that they render the same signal. The counter
    "per_voice_sample" is the time per voice and output sample.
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

    /** The notes of the voices: between an octave below and an octave above the root. */
    int noteOf (int voice)   { return 48 + (voice * 7) % 25; }

    juce::BigInteger allNotes()
    {
        juce::BigInteger n;
        n.setRange (0, 128, true);
        return n;
    }

    //==============================================================================
    struct OurVoices
    {
        explicit OurVoices (int numVoices)
        {
            // The synthesiser owns the voices; the vector only keeps plain pointers, so that
            // render can call them directly.
            for (int i = 0; i < numVoices; ++i)
                voices.push_back (synth.addVoice (std::make_unique<MySamplerVoice>()));

            synth.setCurrentPlaybackSampleRate (rate);

            auto reader = sampleReader();
            MySamplerSound::Ptr sound (new MySamplerSound());
            sound->length = (int) reader->lengthInSamples;
            // Four frames more than the sample. Reading past the end of the file fills them with
            // silence, so interpolation near the end has a next frame to read.
            sound->data = std::make_unique<juce::AudioBuffer<float>> (2, sound->length + 4);
            reader->read (sound->data.get(), 0, sound->length + 4, 0, true, true);
            sound->sourceSampleRate = reader->sampleRate;
            sound->midiNotes = allNotes();
            sound->midiRootNote = 60;
            sound->envelope = { attackSeconds, 0.1f, 1.0f, releaseSeconds };   // as juce::SamplerSound sets it up
            synth.addSound (sound);
            synth.shouldStealNotes = false;
        }

        void keepSounding()
        {
            // noteOn receives the note belonging to index i but not the voice itself. With the
            // same voice count and the same notes ending, both sides make the same sequence of
            // calls.
            for (int i = 0; i < (int) voices.size(); ++i)
                if (! voices[(size_t) i]->isVoiceActive())
                    synth.noteOn (1, noteOf (i), 1.0f);
        }

        void render (juce::AudioBuffer<float>& out)
        {
            // Calls the voices directly instead of rendering through the synthesiser, so the
            // timing covers the voices and not the handling of MIDI and blocks around them.
            for (auto* v : voices)
                v->renderNextBlock (out, 0, blockSize);
        }

        MySynthesizer synth;
        std::vector<MySynthesizerVoice*> voices;
    };

    struct JuceVoices
    {
        explicit JuceVoices (int numVoices)
        {
            // juce::Synthesiser takes ownership of a raw pointer, hence the release. The same
            // holds for the sound added below.
            for (int i = 0; i < numVoices; ++i)
                voices.push_back (synth.addVoice (std::make_unique<juce::SamplerVoice>().release()));

            synth.setCurrentPlaybackSampleRate (rate);
            auto reader = sampleReader();
            // The last argument is the longest stretch to load. 31 s is more than the 30 s of the
            // file, so the whole sample is used, as on the other side.
            synth.addSound (std::make_unique<juce::SamplerSound> ("sample", *reader, allNotes(), 60, attackSeconds, releaseSeconds, sampleSeconds + 1.0).release());
            synth.setNoteStealingEnabled (false);
        }

        void keepSounding()
        {
            for (int i = 0; i < (int) voices.size(); ++i)
                if (! voices[(size_t) i]->isVoiceActive())
                    synth.noteOn (1, noteOf (i), 1.0f);
        }

        void render (juce::AudioBuffer<float>& out)
        {
            for (auto* v : voices)
                v->renderNextBlock (out, 0, blockSize);
        }

        juce::Synthesiser synth;
        std::vector<juce::SynthesiserVoice*> voices;
    };

    template <typename Voices>
    void renderVoices (benchmark::State& state)
    {
        // Works for either side, since both have the same keepSounding and render. Setup is done
        // before the loop; with 16 voices each iteration then counts as 16 x 512 = 8192 voice
        // samples.
        const auto numVoices = (int) state.range (0);
        Voices voices (numVoices);
        juce::AudioBuffer<float> out (2, blockSize);

        for (auto _ : state)
        {
            voices.keepSounding();
            out.clear();
            voices.render (out);
            benchmark::DoNotOptimize (out.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        state.counters["per_voice_sample"] = benchmark::Counter ((double) numVoices * blockSize,
                                                                 benchmark::Counter::kIsIterationInvariantRate
                                                                     | benchmark::Counter::kInvert);
    }

    /** Both sides render the same signal: the same notes, 200 blocks from the start. */
    bool renderTheSame()
    {
        OurVoices ours (16);
        JuceVoices theirs (16);
        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
        auto worst = 0.0f;

        // 200 blocks are 102400 samples, about 2.1 s. The highest note is 72, an octave above the
        // root, and uses up about 4.3 s of the sample at double speed, so no voice reaches its end
        // and the restart is used only for the first block.
        for (int block = 0; block < 200; ++block)
        {
            ours.keepSounding();
            theirs.keepSounding();
            a.clear();
            b.clear();
            ours.render (a);
            theirs.render (b);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        }

        std::printf ("largest difference between MySamplerVoice and juce::SamplerVoice: %g\n", (double) worst);
        // A small tolerance instead of equality: the two voices need not round in the same way,
        // but 1.0e-6 is far below the signal's peak of 0.5 per voice.
        return worst <= 1.0e-6f;
    }
}

BENCHMARK_TEMPLATE (renderVoices, OurVoices)->Name ("MySamplerVoice")->Arg (16)->Arg (64);
BENCHMARK_TEMPLATE (renderVoices, JuceVoices)->Name ("juce::SamplerVoice")->Arg (16)->Arg (64);

int main (int argc, char** argv)
{
    // Timings are only worth comparing for equal output, so a mismatch ends the program with 1
    // before any benchmark runs.
    if (! renderTheSame())
        return 1;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
