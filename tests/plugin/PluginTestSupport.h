#pragma once

#include "TestSupport.h"

/** The plug-in's preset folder below a temporary data home (not created). */
inline juce::File presetFolderIn (const testsupport::ScopedDataHome& home)
{
    return home.dataHome().getChildFile ("Kelmor/Vendrake 3/Presets");
}
