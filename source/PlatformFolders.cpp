/*
 * Works out where presets and the manual are kept, with one plain function per platform that joins
 * strings. current() chooses the function at compile time and feeds it the registry or environment
 * values it needs. presetFolder() and manualFile() call it afresh each time, so nothing is cached,
 * and no folder is created here.
 */
#include "PlatformFolders.h"

namespace PlatformFolders
{
    namespace
    {
        const juce::String companyName { "Kelmor" };
        const juce::String productName { "Vendrake 3" };

        juce::String withTrailingSeparator (const juce::String& path, juce::juce_wchar separator)
        {
            // An empty path stays empty, since a lone separator would turn it into the root.
            return path.isEmpty() || path.getLastCharacter() == separator ? path : path + juce::String::charToString (separator);
        }
    }

    juce::String manualFileName()
    {
        return productName.replaceCharacter (' ', '_') + "_manual.pdf";
    }

    Locations macLocations()
    {
        const auto productFolder = juce::String ("/Library/Application Support/") + companyName + "/" + productName;
        return { productFolder + "/Presets", productFolder + "/" + manualFileName() };
    }

    juce::String windowsRegistryKey()
    {
        return "HKEY_LOCAL_MACHINE\\SOFTWARE\\" + companyName + "\\" + productName;
    }

    juce::String windowsDefaultFolder()
    {
        return "C:\\Program Files\\Common Files\\" + companyName + "\\" + productName + "\\";
    }

    Locations windowsLocations (const RegistryReader& readValue)
    {
        const auto presets = readValue ("PresetPath", windowsDefaultFolder() + "Presets\\");
        // Only the install path gets a separator, because the file name is appended to it
        // directly; the preset path is used as read.
        const auto install = readValue ("InstallPath", windowsDefaultFolder());
        return { presets, withTrailingSeparator (install, '\\') + manualFileName() };
    }

    Locations linuxLocations (const juce::String& xdgDataHome, const juce::String& home)
    {
        // The XDG base directory rules ignore a relative XDG_DATA_HOME.
        const auto dataHome = xdgDataHome.startsWithChar ('/') ? xdgDataHome
                                                               : withTrailingSeparator (home, '/') + ".local/share";
        // With no XDG folder and the home /home/u this starts at /home/u/.local/share; a trailing
        // slash in either input does not double up.
        const auto productFolder = withTrailingSeparator (dataHome, '/') + companyName + "/" + productName;
        return { productFolder + "/Presets", productFolder + "/" + manualFileName() };
    }

    Locations current()
    {
       #if JUCE_WINDOWS
        return windowsLocations ([] (const juce::String& valueName, const juce::String& fallback)
                                 {
                                     // JUCE expects the key and the value name as one path joined
                                     // by a backslash.
                                     return juce::WindowsRegistry::getValue (windowsRegistryKey() + "\\" + valueName, fallback);
                                 });
       #elif JUCE_MAC
        return macLocations();
       #else
        return linuxLocations (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}),
                               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());
       #endif
    }

    juce::File presetFolder()
    {
        return juce::File (current().presetFolder);
    }

    juce::File manualFile()
    {
        return juce::File (current().manualFile);
    }
}
