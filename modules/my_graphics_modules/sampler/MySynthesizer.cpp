/*
 * Turns MIDI into voice starts, stops and control changes, and mixes the voices into float or
 * double buffers. renderBlock holds the lock for the block and feeds events to handleMidiEvent,
 * which dispatches to the handlers; a note-on goes through findFreeVoice to startVoice, once per
 * matching sound. The age counter stamps every start, and that stamp decides which voices belong
 * to the current note-on and which are older. Key and pedal flags on the voices decide whether a
 * release reaches stopNote at once or waits for a pedal. A voice stays busy until it calls
 * clearCurrentNote itself.
 */
namespace MySynthesizerRules
{
    // 8192, the middle of the 14-bit wheel range 0 to 16383, so a channel that has sent no wheel
    // message counts as unbent.
    constexpr int pitchWheelCentre = 0x2000;

    /** MIDI channels are 1 to 16; anything else from outside is ignored where a channel indexes
        per-channel state. */
    inline bool isMidiChannel (int channel) noexcept   { return channel >= 1 && channel <= 16; }
    inline bool isMidiNote (int note) noexcept         { return note >= 0 && note <= 127; }

    /** A velocity that can start a note: 0 to 1, not NaN. */
    inline bool isPlayableVelocity (float velocity) noexcept   { return velocity >= 0.0f && velocity <= 1.0f; }
}

//==============================================================================
void MySynthesizerVoice::renderNextBlock (juce::AudioBuffer<double>& output, int startSample, int numSamples)
{
    const auto [start, count] = MySamplerBlocks::clampRegion (output.getNumSamples(), startSample, numSamples);

    if (count == 0)
        return;

    const auto numChannels = output.getNumChannels();
    tempBuffer.setSize (numChannels, count, false, false, true);
    // The float overload adds to what it finds, so samples left from the previous voice block
    // would be heard again without this clear.
    tempBuffer.clear();

    // The temporary buffer holds just the region, so its frame 0 is the output's frame start: with
    // start 100 and count 28, frames 0 to 27 land on 100 to 127.
    renderNextBlock (tempBuffer, 0, count);

    // The voice's output is added to the double-precision mix; the mix itself is never rounded.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* rendered = tempBuffer.getReadPointer (ch);
        auto* out = output.getWritePointer (ch, start);

        for (int i = 0; i < count; ++i)
            out[i] += (double) rendered[i];
    }
}

// Note -1 makes isVoiceActive false, so findFreeVoice can hand the voice out again. The key and
// pedal flags are left as they are, since startVoice rewrites them at the next start. Dropping the
// sound pointer can delete the sound if this was its last reference, so a caller must not use a
// raw pointer to it afterwards.
void MySynthesizerVoice::clearCurrentNote() noexcept
{
    currentlyPlayingNote = -1;
    currentlyPlayingSound = nullptr;
    currentPlayingMidiChannel = 0;
}

// True in the release tail: the voice still sounds, but neither its key nor a pedal holds it.
bool MySynthesizerVoice::isPlayingButReleased() const noexcept
{
    return isVoiceActive() && ! (keyIsDown || sustainPedalDown || sostenutoPedalDown);
}

//==============================================================================
MySynthesizer::MySynthesizer()
{
    std::fill (std::begin (lastPitchWheelValues), std::end (lastPitchWheelValues), MySynthesizerRules::pitchWheelCentre);
}

MySynthesizer::~MySynthesizer()
{
    sustainPedalsDown.clear();
    // A voice that is still playing holds its own reference, so its sound outlives this array
    // until the voice is deleted.
    sounds.clear();
    voices.clear();
}

MySynthesizerVoice* MySynthesizer::addVoice (std::unique_ptr<MySynthesizerVoice> voice)
{
    if (voice == nullptr)
        return nullptr;

    const juce::ScopedLock sl (lock);

    // The rate is 0 until setCurrentPlaybackSampleRate accepts one. A voice added before that
    // keeps its own default and gets the real rate with the others.
    if (sampleRate > 0.0)
        voice->setCurrentPlaybackSampleRate (sampleRate);

    // The array becomes the owner; the returned pointer is only for access and must not be
    // deleted.
    return voices.add (voice.release());
}

void MySynthesizer::addSound (const MySynthesizerSound::Ptr& sound)
{
    if (sound == nullptr)
        return;

    const juce::ScopedLock sl (lock);
    sounds.add (sound);
}

// Channels 1 to 16 map to slots 0 to 15.
int MySynthesizer::getLastPitchWheelValue (int channel) const noexcept
{
    return MySynthesizerRules::isMidiChannel (channel) ? lastPitchWheelValues[channel - 1]
                                                       : MySynthesizerRules::pitchWheelCentre;
}

//==============================================================================
void MySynthesizer::handleMidiEvent (const juce::MidiMessage& message)
{
    // Under the lock as a whole, so the pitch-wheel memory is written as safely as the voices.
    const juce::ScopedLock sl (lock);
    const auto channel = message.getChannel();

    // With JUCE's defaults a note-on message of velocity 0 fails this test and passes isNoteOff,
    // so it releases the key instead of starting a silent note.
    if (message.isNoteOn())
    {
        noteOn (channel, message.getNoteNumber(), message.getFloatVelocity());
    }
    else if (message.isNoteOff())
    {
        noteOff (channel, message.getNoteNumber(), message.getFloatVelocity(), true);
    }
    else if (message.isAllNotesOff() || message.isAllSoundOff())
    {
        allNotesOff (channel, true);
    }
    else if (message.isPitchWheel())
    {
        const auto value = message.getPitchWheelValue();

        // Kept for notes that start later: startVoice passes the value to startNote, so a note
        // struck while the wheel is bent begins at that bend.
        if (MySynthesizerRules::isMidiChannel (channel))
            lastPitchWheelValues[channel - 1] = value;

        handlePitchWheel (channel, value);
    }
    else if (message.isAftertouch())
    {
        handleAftertouch (channel, message.getNoteNumber(), message.getAfterTouchValue());
    }
    else if (message.isChannelPressure())
    {
        handleChannelPressure (channel, message.getChannelPressureValue());
    }
    else if (message.isController())
    {
        handleController (channel, message.getControllerNumber(), message.getControllerValue());
    }
    else if (message.isProgramChange())
    {
        handleProgramChange (channel, message.getProgramChangeNumber());
    }
}

void MySynthesizer::noteOn (int channel, int note, float velocity)
{
    using namespace MySynthesizerRules;

    if (! isMidiChannel (channel) || ! isMidiNote (note) || ! isPlayableVelocity (velocity))
        return;

    const juce::ScopedLock sl (lock);
    // Opened before the first layer starts, so that findVoiceToSteal can tell the voices of this
    // note-on from older ones.
    const MyEventStarts::Scope event (eventStarts, lastNoteOnCounter);

    // Voices this note-on starts for one layer are not stopped again for the next layer.
    const MyNoteOnStarts thisNoteOn { lastNoteOnCounter };

    for (auto* sound : sounds)
    {
        if (! (sound->appliesToNote (note) && sound->appliesToChannel (channel) && sound->appliesToVelocity (velocity)))
            continue;

        // A note still ringing (held by a pedal) is stopped before it is struck again.
        for (auto* voice : voices)
            if (voice->currentlyPlayingNote == note && voice->isPlayingChannel (channel)
                && ! thisNoteOn.started (voice->noteOnTime, lastNoteOnCounter))
                voice->stopNote (1.0f, true);

        // With no idle voice and stealing off the result is null, which startVoice ignores: this
        // layer stays silent and the loop goes on to the next sound.
        startVoice (findFreeVoice (sound, channel, note, shouldStealNotes), sound, channel, note, velocity);
    }
}

// Takes no lock itself, so the caller must hold it, as noteOn does. The channel must be 1 to 16,
// because it indexes the pedal bits.
void MySynthesizer::startVoice (MySynthesizerVoice* voice, MySynthesizerSound* sound, int channel, int note, float velocity)
{
    if (voice == nullptr || sound == nullptr)
        return;

    // A stolen voice is cut without a tail, as it can play only one sound at a time.
    if (voice->currentlyPlayingSound != nullptr)
        voice->stopNote (0.0f, false);

    // All state is set before startNote, because the voice may refuse the sound there by calling
    // clearCurrentNote. Set afterwards, these fields would mark a silent voice as busy.
    voice->currentlyPlayingNote = note;
    voice->currentPlayingMidiChannel = channel;
    // Incremented first, so a start gets a stamp above the counter's value at the event's
    // beginning. If that was 10, the first two layers get 11 and 12, and a voice stamped 10 counts
    // as older.
    voice->noteOnTime = ++lastNoteOnCounter;
    voice->currentlyPlayingSound = sound;
    voice->keyIsDown = true;
    voice->sostenutoPedalDown = false;
    // A note struck while the pedal is already down must be held by it too, so that noteOff leaves
    // it ringing.
    voice->sustainPedalDown = sustainPedalsDown[channel];

    voice->startNote (note, velocity, sound, getLastPitchWheelValue (channel));
}

// Releases every voice of this note and channel, layers included. While a pedal holds a voice only
// keyIsDown changes, and the pedal's own handler stops the voice later.
void MySynthesizer::noteOff (int channel, int note, float velocity, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
    {
        if (voice->currentlyPlayingNote != note || ! voice->isPlayingChannel (channel))
            continue;

        if (auto* sound = voice->currentlyPlayingSound.get())
        {
            if (sound->appliesToNote (note) && sound->appliesToChannel (channel))
            {
                voice->keyIsDown = false;

                if (! (voice->sustainPedalDown || voice->sostenutoPedalDown))
                    voice->stopNote (velocity, allowTailOff);
            }
        }
    }
}

void MySynthesizer::allNotesOff (int channel, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);

    // A channel of 0 or less addresses all voices, idle ones included, so stopNote must cope with
    // a voice that plays nothing. A real channel skips idle voices, whose channel is 0.
    for (auto* voice : voices)
        if (channel <= 0 || voice->isPlayingChannel (channel))
            voice->stopNote (1.0f, allowTailOff);

    sustainPedalsDown.clear();
}

// Only informs the voices. The value for later notes is stored in handleMidiEvent, so a direct
// call here does not change what they start with.
void MySynthesizer::handlePitchWheel (int channel, int value)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (channel <= 0 || voice->isPlayingChannel (channel))
            voice->pitchWheelMoved (value);
}

void MySynthesizer::handleController (int channel, int controller, int value)
{
    // Values 0 to 63 mean up and 64 to 127 down. The pedal handlers lock for themselves, and the
    // voices are still told of the raw controller afterwards.
    switch (controller)
    {
        case 64: handleSustainPedal (channel, value >= 64); break;
        case 66: handleSostenutoPedal (channel, value >= 64); break;
        case 67: handleSoftPedal (channel, value >= 64); break;
        default: break;
    }

    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (channel <= 0 || voice->isPlayingChannel (channel))
            voice->controllerMoved (controller, value);
}

void MySynthesizer::handleAftertouch (int channel, int note, int value)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (voice->currentlyPlayingNote == note && (channel <= 0 || voice->isPlayingChannel (channel)))
            voice->aftertouchChanged (value);
}

void MySynthesizer::handleChannelPressure (int channel, int value)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (channel <= 0 || voice->isPlayingChannel (channel))
            voice->channelPressureChanged (value);
}

void MySynthesizer::handleSustainPedal (int channel, bool down)
{
    // The pedal set has a bit per MIDI channel; a channel from elsewhere would grow it.
    if (! MySynthesizerRules::isMidiChannel (channel))
        return;

    const juce::ScopedLock sl (lock);

    if (down)
    {
        sustainPedalsDown.setBit (channel);

        // Only voices whose key is still held are caught; one already fading out keeps fading.
        // Notes struck later take the pedal from the bit set above.
        for (auto* voice : voices)
            if (voice->isPlayingChannel (channel) && voice->keyIsDown)
                voice->sustainPedalDown = true;

        return;
    }

    for (auto* voice : voices)
    {
        if (! voice->isPlayingChannel (channel))
            continue;

        voice->sustainPedalDown = false;

        // A voice with its key held plays on, and one held by the sostenuto pedal waits for that
        // pedal.
        if (! (voice->keyIsDown || voice->sostenutoPedalDown))
            voice->stopNote (1.0f, true);
    }

    sustainPedalsDown.clearBit (channel);
}

// No state is kept per channel, unlike for the sustain pedal: startVoice clears the flag, so notes
// struck after the pedal went down are not held by it.
void MySynthesizer::handleSostenutoPedal (int channel, bool down)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
    {
        if (! voice->isPlayingChannel (channel))
            continue;

        if (down)
            voice->sostenutoPedalDown = true;
        else if (voice->sostenutoPedalDown)
            voice->stopNote (1.0f, true);
    }
}

// One flag serves all channels; it is kept for isSoftPedalDown and changes no voice here.
void MySynthesizer::handleSoftPedal (int, bool down)
{
    const juce::ScopedLock sl (lock);
    softPedalDown = down;
}

void MySynthesizer::handleProgramChange (int, int) {}

void MySynthesizer::setCurrentPlaybackSampleRate (double newRate)
{
    // Far outside the usable range every voice would get an infinite or undefined pitch ratio,
    // or one that never ends a note.
    if (! MySampleRates::isUsable (newRate))
        return;

    const juce::ScopedLock sl (lock);

    // Setting the same rate again leaves the playing notes alone.
    if (newRate == sampleRate)
        return;

    // Channel 0 reaches every voice. Notes are cut because a sampler voice works out its pitch
    // ratio from the rate in startNote, and a running note would go on at the old ratio.
    allNotesOff (0, false);
    sampleRate = newRate;

    for (auto* voice : voices)
        voice->setCurrentPlaybackSampleRate (newRate);
}

void MySynthesizer::renderVoices (juce::AudioBuffer<double>& buffer, int startSample, int numSamples)
{
    // Idle voices are called as well and must leave the buffer untouched, as MySamplerVoice does
    // when it has no sound.
    for (auto* voice : voices)
        voice->renderNextBlock (buffer, startSample, numSamples);
}

void MySynthesizer::renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    for (auto* voice : voices)
        voice->renderNextBlock (buffer, startSample, numSamples);
}

MySynthesizerVoice* MySynthesizer::findFreeVoice (MySynthesizerSound* sound, int channel, int note, bool stealIfNoneAvailable)
{
    const juce::ScopedLock sl (lock);

    // The first idle voice in the order of adding wins. A voice in its release tail is still
    // active and is not free.
    for (auto* voice : voices)
        if (! voice->isVoiceActive() && voice->canPlaySound (sound))
            return voice;

    return stealIfNoneAvailable ? findVoiceToSteal (sound, channel, note) : nullptr;
}

MySynthesizerVoice* MySynthesizer::findVoiceToSteal (MySynthesizerSound* sound, int, int note)
{
    // Oldest first.
    return MyVoiceStealing::choose (voices, note,
                                    [sound] (MySynthesizerVoice& voice) { return voice.canPlaySound (sound); },
                                    eventStarts.soFar (lastNoteOnCounter),
                                    [] (const MySynthesizerVoice& a, const MySynthesizerVoice& b) { return a.wasStartedBefore (b); });
}

//==============================================================================
template <typename SampleType>
void MySynthesizer::renderBlock (juce::AudioBuffer<SampleType>& buffer, const juce::MidiBuffer& midi, int startSample, int numSamples)
{
    const juce::ScopedLock sl (lock);
    const auto [start, count] = MySamplerBlocks::clampRegion (buffer.getNumSamples(), startSample, numSamples);

    // The buffer's sample type picks the renderVoices overload: float buffers go straight to the
    // voices, double ones through each voice's tempBuffer.
    MySamplerBlocks::splitAtMidiEvents (midi, start, count,
                                        [this] (const juce::MidiMessage& m) { handleMidiEvent (m); },
                                        [this, &buffer] (int from, int num) { renderVoices (buffer, from, num); });
}

void MySynthesizer::renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int startSample, int numSamples)
{
    renderBlock (buffer, midi, startSample, numSamples);
}

void MySynthesizer::renderNextBlock (juce::AudioBuffer<double>& buffer, const juce::MidiBuffer& midi, int startSample, int numSamples)
{
    renderBlock (buffer, midi, startSample, numSamples);
}
