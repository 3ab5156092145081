// Answers whether a sound fits a note, group and velocity, loads its sample data from a reader,
// and reports the full length of a memory-mapped sound.
bool MySampleSoundBase::appliesToNote (int note) const
{
    // With no notes set, getHighestBit() is -1, so every note is refused.
    return note >= 0 && note <= midiNotes.getHighestBit() && midiNotes[note];
}

bool MySampleSoundBase::appliesToGroup (int requestedGroup) const
{
    return group == -1 || requestedGroup == group;
}

bool MySampleSoundBase::appliesToVelocity (float velocity) const
{
    // At velocity 0.5, a layer ending at 0.5 is passed over and one starting there matches, so
    // adjoining layers never both sound.
    return velocityLow <= velocity && velocity < velocityHigh;
}

void MySampleSoundBase::setGroup (int newGroup)
{
    // Once a group is stored, this method cannot bring back -1, which matches every group.
    if (newGroup >= 0)
        group = newGroup;
}

std::unique_ptr<juce::AudioBuffer<float>> MySampleSoundBase::readData (juce::AudioFormatReader& reader, int numFrames)
{
    if (reader.numChannels < 1 || reader.numChannels > (unsigned int) maxChannels)
        return {};

    const auto frames = juce::jmax (0, numFrames);
    auto buffer = std::make_unique<juce::AudioBuffer<float>> ((int) reader.numChannels, frames);
    buffer->clear();
    reader.read (buffer.get(), 0, frames, 0, true, true);

    // A float file may hold NaN or infinities, which would pass through a voice into the output.
    for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
    {
        auto* samples = buffer->getWritePointer (ch);

        for (int i = 0; i < frames; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }

    return buffer;
}

//==============================================================================
MyMemoryMappedPianoSound::MyMemoryMappedPianoSound()
{
    MyMappedReadGuard::install();
}

juce::int64 MyMemoryMappedPianoSound::getTotalLength() const noexcept
{
    if (hasMappedReader && mappedReader != nullptr)
        return mappedReader->lengthInSamples;

    if (reader != nullptr)
        return reader->lengthInSamples;

    return length;
}
