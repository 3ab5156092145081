#pragma once

/**
    The sampler's sample files: ".zprsamp" files are WAV data and ".zprcmp" files FLAC data. JUCE's
    own formats carry fixed extension lists, so these are thin formats over JUCE's readers and
    writers with the engine's extensions added; everything else (reading, writing, memory-mapped
    readers of WAV files) is JUCE's.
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

    juce::AudioFormatReader* createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails) override
    {
        return format.createReaderFor (source, deleteStreamIfOpeningFails);
    }

    juce::MemoryMappedAudioFormatReader* createMemoryMappedReader (const juce::File& file) override
    {
        return format.createMemoryMappedReader (file);
    }

    juce::MemoryMappedAudioFormatReader* createMemoryMappedReader (juce::FileInputStream* source) override
    {
        return format.createMemoryMappedReader (source);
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

namespace MySampleFormats
{
    /** Registers the WAV format (as the default) and the FLAC format with the manager. */
    void registerFormats (juce::AudioFormatManager& manager);
}
