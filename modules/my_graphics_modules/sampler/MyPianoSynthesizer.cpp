// Connects a piano voice manager to a shared note-logic template: most operations pass this object
// to Logic, which works on its voices, sounds, pedal state and lock. MIDI enters through
// renderNextBlock, whose renderBlock helper holds the lock, sends events to handleMidiEvent and
// calls renderVoices for the stretches between them. Starting a voice, plainly or as a crossfade,
// goes through the six-filter rules instead. The wheel and pressure handlers only take the lock,
// and both render operations are empty.
MyPianoSynthesizer::MyPianoSynthesizer() = default;

MyPianoSynthesizer::~MyPianoSynthesizer()
{
    // Each voice holds its own reference to the sound it plays, so a sound dropped from the list
    // here lives on until voices.clear() deletes its last player.
    sounds.clear();
    voices.clear();
}

MyPianoVoice* MyPianoSynthesizer::addVoice() { return Logic::addVoice (*this); }
void MyPianoSynthesizer::addSound (const MyPianoSound::Ptr& sound) { Logic::addSound (*this, sound); }

//==============================================================================
void MyPianoSynthesizer::noteOn (int channel, int note, float velocity)           { Logic::noteOn (*this, channel, note, velocity); }
void MyPianoSynthesizer::noteOff (int channel, int note, float, bool)             { Logic::noteOff (*this, channel, note); }
void MyPianoSynthesizer::triggerRelease (MyPianoVoice* voice)                     { Logic::triggerRelease (*this, voice); }
void MyPianoSynthesizer::allNotesOff (int channel, bool allowTailOff)             { Logic::allNotesOff (*this, channel, allowTailOff); }
void MyPianoSynthesizer::handleController (int channel, int controller, int value) { Logic::handleController (*this, channel, controller, value); }
void MyPianoSynthesizer::handleSustainPedal (int channel, bool down)              { Logic::handleSustainPedal (*this, channel, down); }
void MyPianoSynthesizer::handleSostenutoPedal (int channel, bool down)            { Logic::handleSostenutoPedal (*this, channel, down); }
void MyPianoSynthesizer::setCurrentPlaybackSampleRate (double newRate)            { Logic::setCurrentPlaybackSampleRate (*this, newRate); }
void MyPianoSynthesizer::handleMidiEvent (const juce::MidiMessage& message)       { Logic::handleMidiEvent (*this, message); }

void MyPianoSynthesizer::crossfadeToPedalUp (MyPianoVoice* voice, float fadeMs)
{
    if (voice == nullptr)
        return;

    // Logic supplies the new voice, its sound, the channel and the note; the old voice and the
    // fade time reach the rules through the capture.
    Logic::crossfadeToPedalUp (*this, *voice, [this, voice, fadeMs] (MyPianoVoice& v, MyPianoSound& sound, int channel, int note)
    {
        MySixFilterPianoRules<MyPianoSynthesizer>::startCrossfadeVoice (*this, v, sound, *voice, channel, note, fadeMs);
    });
}

MyPianoVoice* MyPianoSynthesizer::findFreeVoice (MyPianoSound* sound, int channel, int note, bool steal)
{
    return Logic::findFreeVoice (*this, sound, channel, note, steal);
}

// Only the note influences the choice; the sound and the channel are ignored.
MyPianoVoice* MyPianoSynthesizer::findVoiceToSteal (MyPianoSound*, int, int note)
{
    return Logic::findVoiceToSteal (*this, note);
}

// The pitch wheel, aftertouch and channel pressure reach no piano voice.
void MyPianoSynthesizer::handlePitchWheel (int, int)          { const juce::ScopedLock sl (lock); }
void MyPianoSynthesizer::handleAftertouch (int, int, int)     { const juce::ScopedLock sl (lock); }
void MyPianoSynthesizer::handleChannelPressure (int, int)     { const juce::ScopedLock sl (lock); }
void MyPianoSynthesizer::handleProgramChange (int, int)       {}

// The channel is ignored, so the one flag follows the latest soft pedal message whichever channel
// sent it.
void MyPianoSynthesizer::handleSoftPedal (int, bool down)
{
    const juce::ScopedLock sl (lock);
    softPedalDown = down;
}

// Called between MIDI events all the same, so a block still updates notes and pedals while the
// buffer keeps its contents.
void MyPianoSynthesizer::renderVoices (juce::AudioBuffer<double>&, int, int)  {}
void MyPianoSynthesizer::renderVoices (juce::AudioBuffer<float>&, int, int)   {}

void MyPianoSynthesizer::renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int startSample, int numSamples)
{
    renderBlock (*this, buffer, midi, startSample, numSamples);
}

//==============================================================================
void MyPianoSynthesizer::startVoice (MyPianoVoice* voice, MyPianoSound* sound, int channel, int note, float velocity,
                                     float attackMs, double startOffset, float pitchMultiplier)
{
    MySixFilterPianoRules<MyPianoSynthesizer>::startVoice (*this, voice, sound, channel, note, velocity, attackMs, startOffset, pitchMultiplier);
}

void MyPianoSynthesizer::startVoice (MyPianoVoice* voice, MyPianoSound* sound, int channel, int note, float velocity)
{
    // The attack time is read from the sound, so a null sound has to be caught before the call.
    // The note then starts at frame 0 with a pitch multiplier of 1.
    if (sound != nullptr)
        startVoice (voice, sound, channel, note, velocity, sound->attackMs, 0.0, 1.0f);
}
