// Tests whether a sound covers a note, group or velocity, and picks the source of a mapped
// sample's length.
bool MySampleSoundBase::appliesToNote (int note) const
{
    // An empty set has highest bit -1, so every note fails.
    return note >= 0 && note <= midiNotes.getHighestBit() && midiNotes[note];
}

bool MySampleSoundBase::appliesToGroup (int requestedGroup) const
{
    return group == -1 || requestedGroup == group;
}

bool MySampleSoundBase::appliesToVelocity (float velocity) const
{
    return velocityLow <= velocity && velocity < velocityHigh;
}

void MySampleSoundBase::setGroup (int newGroup)
{
    if (newGroup >= 0)
        group = newGroup;
}

//==============================================================================
juce::int64 MyMemoryMappedPianoSound::getTotalLength() const noexcept
{
    // A mapped reader counts only while its flag is set too.
    if (hasMappedReader && mappedReader != nullptr)
        return mappedReader->lengthInSamples;

    if (reader != nullptr)
        return reader->lengthInSamples;

    return length;
}
