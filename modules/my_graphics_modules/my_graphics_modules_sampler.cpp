// The sampler instrument engine: voice managers, sounds, voices and the sample file formats.
#include "my_graphics_modules.h"

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

#include "sampler/MyVoiceStealing.h"
#include "sampler/MyPianoNoteLogic.h"
#include "sampler/MyPianoLanes.h"
#include "sampler/MyMappedReadGuard.h"
#include "sampler/MyMetadataXml.h"

#include "sampler/MySynthesizer.cpp"
#include "sampler/MySamplerSounds.cpp"
#include "sampler/MyVoiceEnvelope.cpp"
#include "sampler/MySamplerVoice.cpp"
#include "sampler/MySampleFormats.cpp"
#include "sampler/MyMetadataXml.cpp"
#include "sampler/MyWavChunks.cpp"
#include "sampler/MyPianoVoices.cpp"
#include "sampler/MyPianoSynthesizer.cpp"
#include "sampler/MyRAMPianoSynthesizer.cpp"
#include "sampler/MyMappedReadGuard.cpp"
#include "sampler/MyMemoryMappedPianoReading.cpp"
#include "sampler/MyMemoryMappedPianoVoice.cpp"
#include "sampler/MyMemoryMappedPianoSynthesizer.cpp"
