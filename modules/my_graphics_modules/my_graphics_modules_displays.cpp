// Extra display components: curve drawers, scope, goniometer, audio visualiser; pads, read-outs,
// keyboard drawing and the flat look-and-feel.
#include "my_graphics_modules.h"

#include "displays/DrawRangeCurve.cpp"
#include "displays/DrawEQCurve2.cpp"
#include "displays/MyFrameHandover.cpp"
#include "displays/MyScope.cpp"
#include "displays/MyGoniometer.cpp"
#include "displays/MyAudioVisualiser.cpp"
#include "displays/MyTwoAxisPad.cpp"
#include "displays/MyPathButton.cpp"
#include "displays/MySteppedSlider.cpp"
#include "displays/MyMeterReadouts.cpp"
#include "displays/MyDimensionsOverlay.cpp"
#include "displays/MyKeyboardComponent.cpp"
#include "displays/MyFlatLookAndFeel.cpp"
