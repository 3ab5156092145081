// Filters, saturator and level follower: no GUI, used on the audio thread.
#include "my_graphics_modules.h"

#include "dsp/MyIIRFilter.cpp"
#include "dsp/Distortion2.cpp"
#include "dsp/Envelope.cpp"
