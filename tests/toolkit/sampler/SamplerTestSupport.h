#pragma once

#include <my_graphics_modules/my_graphics_modules.h>

#include <gtest/gtest.h>

/** Sample data, sample files and sounds for the sampler engine's tests. */
namespace samplertest
{
    /** numChannels channels of numFrames frames; channel ch, frame i = fn (ch, i). */
    template <typename Fn>
    std::unique_ptr<juce::AudioBuffer<float>> makeData (int numChannels, int numFrames, Fn&& fn)
    {
        auto data = std::make_unique<juce::AudioBuffer<float>> (numChannels, numFrames);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numFrames; ++i)
                data->setSample (ch, i, fn (ch, i));

        return data;
    }

    /** One channel of sample data at a fractional position, linearly between its two frames:
        x[i] × (1 − a) + x[i + 1] × a. */
    inline float interpolated (const float* x, double position)
    {
        const auto i = (int) position;
        const auto a = (float) (position - (double) i);
        return x[i] * (1.0f - a) + x[i + 1] * a;
    }

    inline juce::BigInteger notes (int low, int high)
    {
        juce::BigInteger n;
        n.setRange (low, high - low + 1, true);
        return n;
    }

    /** A sampler sound over notes low..high that holds its level at once and stops at once. */
    inline MySamplerSound::Ptr makeSamplerSound (std::unique_ptr<juce::AudioBuffer<float>> data, double rate,
                                                 int low = 0, int high = 127, int root = 60)
    {
        MySamplerSound::Ptr s = new MySamplerSound();
        s->length = data->getNumSamples();
        s->data = std::move (data);
        s->sourceSampleRate = rate;
        s->midiNotes = notes (low, high);
        s->midiRootNote = root;
        s->envelope = { 0.0f, 0.0f, 1.0f, 0.0f };
        return s;
    }

    inline MySamplerSound::Ptr makeConstantSound (float value, int frames = 4096, double rate = 44100.0)
    {
        return makeSamplerSound (makeData (1, frames, [value] (int, int) { return value; }), rate);
    }

    //==============================================================================
    /** The format of the engine that handles the file's extension (".zprsamp", ".zprcmp"). */
    inline std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
    {
        std::unique_ptr<juce::AudioFormat> wav = std::make_unique<MyWavAudioFormat>();
        std::unique_ptr<juce::AudioFormat> flac = std::make_unique<MyFlacAudioFormat>();

        if (wav->canHandleFile (file))
            return wav;

        if (flac->canHandleFile (file))
            return flac;

        return {};
    }

    /** Writes the data as a sample file of the format its extension names; true on success. */
    inline bool writeSampleFile (const juce::File& file, const juce::AudioBuffer<float>& data, double rate, int bits)
    {
        auto format = formatFor (file);

        if (format == nullptr)
            return false;

        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);

        if (! stream->openedOk())
            return false;

        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, (unsigned int) data.getNumChannels(),
                                                                                  bits, {}, 0));
        if (writer == nullptr)
            return false;

        stream.release();   // the writer owns the stream now
        return writer->writeFromAudioSampleBuffer (data, 0, data.getNumSamples());
    }

    /** Every frame of the reader (at most maxFrames) in a buffer of its channels, read as a
        sound's data; null for a reader that no sound can hold. */
    inline std::unique_ptr<juce::AudioBuffer<float>> readAll (juce::AudioFormatReader& reader, int maxFrames = 1 << 22)
    {
        return MySampleSoundBase::readData (reader, (int) juce::jlimit ((juce::int64) 0, (juce::int64) maxFrames, reader.lengthInSamples));
    }

    /** A folder of its own under the system's temporary folder, deleted with the object. */
    struct TemporaryFolder
    {
        TemporaryFolder() { folder.getFile().createDirectory(); }
        ~TemporaryFolder() { folder.getFile().deleteRecursively(); }

        juce::File file (const juce::String& name) const { return folder.getFile().getChildFile (name); }

        juce::TemporaryFile folder { juce::String(), juce::TemporaryFile::useHiddenFile };
    };
}

namespace samplertest
{
    /** A reader over a WAV file of the data held in memory, as a sound's builder would keep one. */
    inline std::unique_ptr<juce::AudioFormatReader> readerInMemory (const juce::AudioBuffer<float>& data, double rate)
    {
        MyWavAudioFormat wav;
        juce::MemoryBlock block;
        {
            auto stream = std::make_unique<juce::MemoryOutputStream> (block, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned int) data.getNumChannels(),
                                                                                  24, {}, 0));
            if (writer == nullptr)
                return {};

            stream.release();   // owned by the writer now
            writer->writeFromAudioSampleBuffer (data, 0, data.getNumSamples());
        }

        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (std::make_unique<juce::MemoryInputStream> (block, true).release(), true));
    }

    /** n voice records for the piano synthesiser, prepared at the rate. */
    template <typename Synth>
    void addVoices (Synth& synth, int n, double rate = 48000.0)
    {
        for (int i = 0; i < n; ++i)
            synth.addVoice();

        synth.setCurrentPlaybackSampleRate (rate);
    }

    /** A memory-mapped sound over a sample file: the first headFrames frames in data, the file
        mapped (or not). */
    inline MyMemoryMappedPianoSound::Ptr mappedSound (const juce::File& file, int headFrames, bool withMappedReader, int layerType = 0)
    {
        MyWavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

        MyMemoryMappedPianoSound::Ptr s (new MyMemoryMappedPianoSound());
        s->length = (int) reader->lengthInSamples;
        s->preloadedLength = headFrames;
        s->data = MySampleSoundBase::readData (*reader, headFrames);
        s->sourceSampleRate = reader->sampleRate;
        s->midiNotes = notes (0, 127);
        s->midiRootNote = 60;
        s->layerType = layerType;
        s->attackMs = 1.0f;
        s->releaseMs = 100.0f;

        if (withMappedReader)
        {
            s->mappedReader.reset (wav.createMemoryMappedReader (file));
            s->hasMappedReader = s->mappedReader != nullptr && s->mappedReader->mapEntireFile();
        }

        s->reader = std::move (reader);
        return s;
    }

    /** A piano sound of a layer over notes low..high: frames of stereo data (one more frame held,
        for the interpolation), root note 60 at 48 kHz. */
    template <typename SoundType = MyRAMPianoSound>
    juce::ReferenceCountedObjectPtr<SoundType> makePianoSound (int layerType, int low = 0, int high = 127, int frames = 4800)
    {
        juce::ReferenceCountedObjectPtr<SoundType> s (new SoundType());
        s->layerType = layerType;
        s->midiNotes = notes (low, high);
        s->midiRootNote = 60;
        s->sourceSampleRate = 48000.0;
        s->data = makeData (2, frames + 1, [] (int ch, int i) { return (ch == 0 ? 0.5f : -0.25f) * std::sin ((float) i * 0.02f); });
        s->length = frames;
        s->attackMs = 2.0f;
        s->releaseMs = 300.0f;
        s->decayTimeMs = 4000.0f;
        return s;
    }
}
