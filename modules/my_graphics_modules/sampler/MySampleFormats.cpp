/*
 * Hands the manager one WAV and one FLAC format, which it then owns.
 */
namespace MySampleFormats
{
    void registerFormats (juce::AudioFormatManager& manager)
    {
        manager.registerFormat (std::make_unique<MyWavAudioFormat>().release(), true);
        manager.registerFormat (std::make_unique<MyFlacAudioFormat>().release(), false);
    }
}
