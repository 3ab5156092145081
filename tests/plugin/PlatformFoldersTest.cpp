/*
 * Checks where the preset folder and the manual are expected on macOS, Windows and Linux. The
 * functions for a named platform work from fixed paths or from arguments, so their tests touch no
 * real registry or environment. The other tests ask for the current platform's folders and depend
 * on what was set up beforehand.
 */
#include "PluginTestSupport.h"

#include "PlatformFolders.h"

TEST (PlatformFolders, MacUsesTheFixedApplicationSupportFolder)
{
    const auto locations = PlatformFolders::macLocations();
    EXPECT_EQ (locations.presetFolder, "/Library/Application Support/Kelmor/Vendrake 3/Presets");
    EXPECT_EQ (locations.manualFile, "/Library/Application Support/Kelmor/Vendrake 3/Vendrake_3_manual.pdf");
}

TEST (PlatformFolders, WindowsReadsRegistryValuesWithDefaults)
{
    juce::StringPairArray registry;

    // Captures the array by reference, so values set further down are seen by the second call. A
    // name that is not there gives the fallback, as a missing registry value would.
    const auto read = [&registry] (const juce::String& name, const juce::String& fallback)
    {
        return registry.containsKey (name) ? registry[name] : fallback;
    };

    const auto defaults = PlatformFolders::windowsLocations (read);
    EXPECT_EQ (defaults.presetFolder, "C:\\Program Files\\Common Files\\Kelmor\\Vendrake 3\\Presets\\");
    EXPECT_EQ (defaults.manualFile, "C:\\Program Files\\Common Files\\Kelmor\\Vendrake 3\\Vendrake_3_manual.pdf");

    registry.set ("PresetPath", "D:\\Audio\\Vendrake Presets");
    registry.set ("InstallPath", "D:\\Audio\\Vendrake");
    const auto configured = PlatformFolders::windowsLocations (read);
    // The configured folder is passed on as it stands, with no trailing backslash added, although
    // the default has one.
    EXPECT_EQ (configured.presetFolder, "D:\\Audio\\Vendrake Presets");
    // InstallPath is set without a trailing backslash, so a separator has to be put before the
    // file name.
    EXPECT_EQ (configured.manualFile, "D:\\Audio\\Vendrake\\Vendrake_3_manual.pdf");

    EXPECT_EQ (PlatformFolders::windowsRegistryKey(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelmor\\Vendrake 3");
}

TEST (PlatformFolders, LinuxFollowsXdgDataHome)
{
    const auto fromVariable = PlatformFolders::linuxLocations ("/data/xdg", "/home/ann");
    EXPECT_EQ (fromVariable.presetFolder, "/data/xdg/Kelmor/Vendrake 3/Presets");
    EXPECT_EQ (fromVariable.manualFile, "/data/xdg/Kelmor/Vendrake 3/Vendrake_3_manual.pdf");

    // The variable counts only as an absolute path; an empty or relative one falls back to
    // .local/share below the home folder.
    for (const auto* unusable : { "", "relative/share" })
    {
        SCOPED_TRACE (unusable);
        const auto fallback = PlatformFolders::linuxLocations (unusable, "/home/ann");
        EXPECT_EQ (fallback.presetFolder, "/home/ann/.local/share/Kelmor/Vendrake 3/Presets");
    }
}

TEST (PlatformFolders, CurrentFolderFollowsTheEnvironment)
{
    PluginDataHome home;
    // These are juce::File objects, which drop trailing separators, so a registry path ending in a
    // backslash still compares equal.
    EXPECT_EQ (PlatformFolders::presetFolder(), presetFolderIn (home));
    EXPECT_EQ (PlatformFolders::manualFile(), home.dataHome().getChildFile ("Kelmor/Vendrake 3/Vendrake_3_manual.pdf"));
}

#if JUCE_WINDOWS
// Run by tests/windows/registry-case, with the registry values an installer leaves set by Wine's
// reg tool or removed, and the folders the plug-in must then report in the environment.
TEST (InstalledFolders, PresetFolderAndManualComeFromTheRegistry)
{
    const auto expectedPresets = juce::SystemStats::getEnvironmentVariable ("VENDRAKE3_EXPECTED_PRESET_FOLDER", {});
    const auto expectedManual = juce::SystemStats::getEnvironmentVariable ("VENDRAKE3_EXPECTED_MANUAL", {});
    // Stops here when either variable is unset, since comparing against empty paths would only
    // give misleading failures.
    ASSERT_FALSE (expectedPresets.isEmpty() || expectedManual.isEmpty()) << "run from tests/windows/registry-case";

    const auto locations = PlatformFolders::current();
    EXPECT_EQ (locations.presetFolder, expectedPresets);
    EXPECT_EQ (locations.manualFile, expectedManual);
    EXPECT_EQ (PlatformFolders::presetFolder(), juce::File (expectedPresets));
    EXPECT_EQ (PlatformFolders::manualFile(), juce::File (expectedManual));
}
#endif
