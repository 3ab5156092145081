#include "my_graphics_modules.h"

#include "dsp/MyIIRFilter.cpp"
#include "dsp/Distortion2.cpp"
#include "dsp/Envelope.cpp"

#include "presets/MyPresetValidity.cpp"

#include "gui/MyLookAndFeel.cpp"
#include "gui/MyLookAndFeelV2.cpp"
#include "gui/MyImageLookAndFeel.cpp"
#include "gui/MyWidgets.cpp"
#include "gui/MyLevelMeter.cpp"
#include "gui/DrawEQCurve.cpp"
#include "gui/MyPresetManager.cpp"
#include "gui/MyABButton.cpp"
#include "gui/MyAboutScreen.cpp"
