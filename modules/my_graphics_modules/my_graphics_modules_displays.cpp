// Extra display components: curve drawers, scope, goniometer, audio visualiser, multi-band pad.
#include "my_graphics_modules.h"

#include "displays/DrawRangeCurve.cpp"
#include "displays/DrawEQCurve2.cpp"
#include "displays/MyFrameHandover.cpp"
#include "displays/MyScope.cpp"
#include "displays/MyGoniometer.cpp"
#include "displays/MyAudioVisualiser.cpp"
#include "displays/MyEQPadPanel.cpp"
#include "displays/MyEQPadThumb.cpp"
#include "displays/MyEQPadComponent.cpp"
