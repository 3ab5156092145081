/*
 * Screens sample files by file type and by what their reader claims, and gives a format manager
 * the WAV and FLAC formats that apply those checks.
 */
namespace MySampleFormats
{
    bool isRegularFile (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return file.existsAsFile();
       #else
        struct stat info;
        return file.getFullPathName().isNotEmpty() && stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
       #endif
    }

    bool hasReadableClaims (const juce::AudioFormatReader& reader, juce::int64 mostFrames)
    {
        const auto bits = reader.bitsPerSample;
        const auto readableDepth = reader.usesFloatingPointData ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);

        // With 4000 bytes of stereo 16-bit WAV data, mostFrames is 1000, so a reader claiming 1001
        // is refused.
        return reader.numChannels >= 1 && reader.numChannels <= (unsigned int) MySampleSoundBase::maxChannels
                && readableDepth && reader.lengthInSamples >= 0 && reader.lengthInSamples <= mostFrames;
    }

    void registerFormats (juce::AudioFormatManager& manager)
    {
        // The manager takes ownership of the released pointer.
        manager.registerFormat (std::make_unique<MyWavAudioFormat>().release(), true);
        manager.registerFormat (std::make_unique<MyFlacAudioFormat>().release(), false);
    }
}
