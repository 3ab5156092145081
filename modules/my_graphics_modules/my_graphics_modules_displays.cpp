// Extra display components: pads, read-outs, keyboard drawing and the flat look-and-feel.
#include "my_graphics_modules.h"

#include "displays/MyTwoAxisPad.cpp"
#include "displays/MyPathButton.cpp"
#include "displays/MySteppedSlider.cpp"
#include "displays/MyMeterReadouts.cpp"
#include "displays/MyDimensionsOverlay.cpp"
#include "displays/MyKeyboardComponent.cpp"
#include "displays/MyFlatLookAndFeel.cpp"
