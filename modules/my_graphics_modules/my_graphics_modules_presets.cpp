// Reading and identification of preset files, shared by the preset bar and its owners.
#include "my_graphics_modules.h"

#include "presets/MyPresetFileReader.cpp"
#include "presets/MyPresetValidity.cpp"
