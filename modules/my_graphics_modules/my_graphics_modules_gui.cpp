// Look-and-feels, widgets, meters, curve display, preset bar, A/B bar, about screen and the
// repaint pump for systems without vertical blanks.
#include "my_graphics_modules.h"

#include "gui/MyLookAndFeel.cpp"
#include "gui/MyLookAndFeelV2.cpp"
#include "gui/MyImageLookAndFeel.cpp"
#include "gui/MyWidgets.cpp"
#include "gui/MyLevelMeter.cpp"
#include "gui/DrawEQCurve.cpp"
#include "gui/MyPresetManager.cpp"
#include "gui/MyABButton.cpp"
#include "gui/MyAboutScreen.cpp"
#include "gui/MyRepaintPump.cpp"
