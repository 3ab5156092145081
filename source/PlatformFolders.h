#pragma once

#include <juce_core/juce_core.h>

/**
    Where the preset folder and the user manual live on each platform.

    macOS: a fixed folder under the system-wide Application Support folder.
    Windows: two machine-wide registry values under the maker's and product's key, each with a
    fixed default. Linux: the user's XDG data folder.

    The rules for each platform are plain functions of their inputs, so every platform's rule can
    be checked on any machine; current() picks the one of the platform the code runs on.
*/
namespace PlatformFolders
{
    struct Locations
    {
        juce::String presetFolder; // full path of the preset folder
        juce::String manualFile;   // full path of the user manual
    };

    /** "Vendrake_3_manual.pdf": the product name with blanks replaced by underscores. */
    juce::String manualFileName();

    Locations macLocations();

    /** Reads a string value under the machine-wide key, e.g. "PresetPath"; returns fallback when
        the value is missing. On Windows this is the registry; tests pass their own. */
    using RegistryReader = std::function<juce::String (const juce::String& valueName, const juce::String& fallback)>;

    juce::String windowsRegistryKey();    // "HKEY_LOCAL_MACHINE\SOFTWARE\Kelmor\Vendrake 3"
    juce::String windowsDefaultFolder();  // "C:\Program Files\Common Files\Kelmor\Vendrake 3\"
    Locations windowsLocations (const RegistryReader& readValue);

    /** xdgDataHome is $XDG_DATA_HOME; an empty or relative value means home/.local/share. */
    Locations linuxLocations (const juce::String& xdgDataHome, const juce::String& home);

    /** The locations of the platform this build runs on. */
    Locations current();

    juce::File presetFolder();
    juce::File manualFile();
}
