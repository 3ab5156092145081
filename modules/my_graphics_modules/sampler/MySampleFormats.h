#pragma once

namespace MySampleFormats
{
    /** Whether the path names a regular file (a link to one counts), asked of the file system
        without opening it: a FIFO or a device could block at open, and a directory opens as a
        stream whose reads fail for ever. */
    bool isRegularFile (const juce::File& file);

    /** Whether the engine reads what a reader claims: 1 to MySampleSoundBase::maxChannels
        channels, samples of 8, 16, 24 or 32 bits (floating point only at 32), and no more than
        mostFrames frames, the most its file can hold. */
    bool hasReadableClaims (const juce::AudioFormatReader& reader, juce::int64 mostFrames);

    /** Whether the WAV or RF64 file that starts at the stream's position can be parsed by
        JUCE's WAV reader within bounds: every chunk it walks fits in the file, each count a
        chunk holds fits in the chunk, the list has at most a few thousand chunks and the
        chunks that reader copies into memory a mebibyte in all, and XML text in them nests
        shallowly and declares no entities. Reads a bounded number of bytes, allocates nothing
        and puts the stream's position back. */
    bool hasBoundedWavChunks (juce::InputStream& source);

    /** Registers the WAV format (as the default) and the FLAC format with the manager. */
    void registerFormats (juce::AudioFormatManager& manager);
}

/**
    The sampler's sample files: ".zprsamp" files are WAV data and ".zprcmp" files FLAC data. JUCE's
    own formats carry fixed extension lists, so these are thin formats over JUCE's readers and
    writers with the engine's extensions added; reading, writing and memory-mapped reading of WAV
    files are JUCE's.

    Sample files come from outside, so the readers are bounded here: only regular files are
    opened, a WAV file whose chunk list JUCE's reader could not parse within bounds is not
    handed to it (see MySampleFormats::hasBoundedWavChunks), and a reader whose claims the
    engine cannot read or its file cannot hold (see MySampleFormats::hasReadableClaims) is
    refused, as a file that is no sample file is.
*/
template <typename JuceFormat>
class MySampleFileFormat : public juce::AudioFormat
{
public:
    MySampleFileFormat (juce::StringRef name, juce::StringRef extensions)
        : juce::AudioFormat (name, extensions) {}

    juce::Array<int> getPossibleSampleRates() override   { return format.getPossibleSampleRates(); }
    juce::Array<int> getPossibleBitDepths() override     { return format.getPossibleBitDepths(); }
    bool canDoStereo() override                          { return format.canDoStereo(); }
    bool canDoMono() override                            { return format.canDoMono(); }
    bool isCompressed() override                         { return format.isCompressed(); }
    juce::StringArray getQualityOptions() override       { return format.getQualityOptions(); }

    bool isChannelLayoutSupported (const juce::AudioChannelSet& layout) override
    {
        return format.isChannelLayoutSupported (layout);
    }

    /** The extension decides, except that a path which exists as anything but a regular file is
        not handled (so a format manager never opens it); a file still to be written is. */
    bool canHandleFile (const juce::File& file) override
    {
        return juce::AudioFormat::canHandleFile (file) && (MySampleFormats::isRegularFile (file) || ! file.exists());
    }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails) override
    {
        if (source == nullptr)
            return nullptr;

        const auto bytes = availableBytes (*source);

        if (bytes < 0 || ! hasBoundedHeader (*source))
        {
            if (deleteStreamIfOpeningFails)
                delete source;

            return nullptr;
        }

        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (source, deleteStreamIfOpeningFails));

        if (reader == nullptr)
            return nullptr;

        if (MySampleFormats::hasReadableClaims (*reader, mostFramesIn (bytes, *reader)))
            return reader.release();

        if (! deleteStreamIfOpeningFails)
            reader->input = nullptr;

        return nullptr;
    }

    juce::MemoryMappedAudioFormatReader* createMemoryMappedReader (const juce::File& file) override
    {
        if (! MySampleFormats::isRegularFile (file))
            return nullptr;

        return createMemoryMappedReader (file.createInputStream().release());
    }

    juce::MemoryMappedAudioFormatReader* createMemoryMappedReader (juce::FileInputStream* source) override
    {
        std::unique_ptr<juce::FileInputStream> stream (source);

        if (stream == nullptr)
            return nullptr;

        const auto bytes = availableBytes (*stream);

        if (bytes < 0 || ! hasBoundedHeader (*stream))
            return nullptr;

        std::unique_ptr<juce::MemoryMappedAudioFormatReader> reader (format.createMemoryMappedReader (stream.release()));

        if (reader != nullptr && MySampleFormats::hasReadableClaims (*reader, mostFramesIn (bytes, *reader)))
            return reader.release();

        return nullptr;
    }

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* out, double sampleRate, unsigned int numChannels,
                                              int bitsPerSample, const juce::StringPairArray& metadata,
                                              int qualityOptionIndex) override
    {
        return format.createWriterFor (out, sampleRate, numChannels, bitsPerSample, metadata, qualityOptionIndex);
    }

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* out, double sampleRate, const juce::AudioChannelSet& layout,
                                              int bitsPerSample, const juce::StringPairArray& metadata,
                                              int qualityOptionIndex) override
    {
        return format.createWriterFor (out, sampleRate, layout, bitsPerSample, metadata, qualityOptionIndex);
    }

private:
    JuceFormat format;

    /** The bytes from the stream's position to its end; -1 when they are unknown, or when the
        stream reads a file that is not a regular one. */
    static juce::int64 availableBytes (juce::InputStream& source)
    {
        if (auto* fileStream = dynamic_cast<juce::FileInputStream*> (&source))
            if (! fileStream->openedOk() || ! MySampleFormats::isRegularFile (fileStream->getFile()))
                return -1;

        const auto total = source.getTotalLength();
        return total >= 0 ? juce::jmax ((juce::int64) 0, total - source.getPosition()) : -1;
    }

    /** Whether JUCE's reader can parse the header within bounds (see
        MySampleFormats::hasBoundedWavChunks); FLAC's decoder keeps to its own. */
    static bool hasBoundedHeader (juce::InputStream& source)
    {
        if constexpr (std::is_same<JuceFormat, juce::WavAudioFormat>::value)
            return MySampleFormats::hasBoundedWavChunks (source);
        else
            return true;
    }

    /** The most frames that bytes of the format can hold: WAV data are whole frames of the
        reader's claimed size, and a FLAC frame of at most 65535 samples per channel takes ten
        bytes or more. */
    static juce::int64 mostFramesIn (juce::int64 bytes, const juce::AudioFormatReader& reader)
    {
        if constexpr (std::is_same<JuceFormat, juce::FlacAudioFormat>::value)
        {
            juce::ignoreUnused (reader);
            return (bytes / 10 + 1) * 65535;
        }
        else
        {
            const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);
            return bytesPerFrame > 0 ? bytes / bytesPerFrame : 0;
        }
    }
};

/** "WAV file": ".wav .bwf .zprsamp", with memory-mapped readers. */
class MyWavAudioFormat final : public MySampleFileFormat<juce::WavAudioFormat>
{
public:
    MyWavAudioFormat() : MySampleFileFormat ("WAV file", ".wav .bwf .zprsamp") {}
};

/** "FLAC file": ".flac .zprcmp". */
class MyFlacAudioFormat final : public MySampleFileFormat<juce::FlacAudioFormat>
{
public:
    MyFlacAudioFormat() : MySampleFileFormat ("FLAC file", ".flac .zprcmp") {}
};
