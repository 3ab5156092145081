#pragma once

#include "TestSupport.h"

/** A temporary data home that the plug-in's folders follow: on Linux through $XDG_DATA_HOME, on
    Windows through the registry values an installer writes, PresetPath and InstallPath. */
class PluginDataHome : public testsupport::ScopedDataHome
{
public:
    PluginDataHome()
        : ScopedDataHome ({ { registryKey + "PresetPath", "Kelmor\\Vendrake 3\\Presets\\" },
                            { registryKey + "InstallPath", "Kelmor\\Vendrake 3\\" } })
    {
    }

private:
    inline static const juce::String registryKey { "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelmor\\Vendrake 3\\" };
};

/** The plug-in's preset folder below a temporary data home (not created). */
inline juce::File presetFolderIn (const testsupport::ScopedDataHome& home)
{
    return home.dataHome().getChildFile ("Kelmor/Vendrake 3/Presets");
}
