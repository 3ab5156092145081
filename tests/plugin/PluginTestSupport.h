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

/** Writes a preset file of this plug-in into the folder: the root with the given children and the
    identification element after them. */
inline void writePresetFile (const juce::File& folder, const juce::String& fileName, const juce::String& children)
{
    testsupport::writeTextFile (folder.getChildFile (fileName),
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Parameters>" + children
                                    + "<Extras PluginVersion=\"196609\" PluginID=\"1450075187\"/></Parameters>\r\n");
}

/** The list id of the preset file of that name (without its extension) in a preset bar (a
    MyPresetManager, which the host's tests do not see); 0 when the bar does not list it. */
template <typename PresetBar>
int presetIdIn (const PresetBar& bar, const juce::String& name)
{
    const auto& files = bar.presetFiles;

    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].getFileNameWithoutExtension() == name)
            return (int) i + 1;

    return 0;
}
