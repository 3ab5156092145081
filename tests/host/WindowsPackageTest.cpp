#include "PluginTestSupport.h"

#if JUCE_WINDOWS
#include <windows.h>

namespace
{
    /** A value of the file's version resource in its first language, as Windows reads it; empty
        when the file has none. */
    juce::String versionValue (const juce::File& file, const juce::String& name)
    {
        const auto path = file.getFullPathName();
        DWORD ignored = 0;
        const auto size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &ignored);

        if (size == 0)
            return {};

        juce::HeapBlock<char> data (size, true);

        if (! GetFileVersionInfoW (path.toWideCharPointer(), 0, size, data))
            return {};

        struct Translation { WORD language, codePage; };
        Translation* translations = nullptr;
        UINT length = 0;

        if (! VerQueryValueW (data, L"\\VarFileInfo\\Translation", (void**) &translations, &length)
            || length < sizeof (Translation))
            return {};

        const auto key = juce::String::formatted ("\\StringFileInfo\\%04x%04x\\", translations->language, translations->codePage) + name;
        wchar_t* value = nullptr;

        if (! VerQueryValueW (data, key.toWideCharPointer(), (void**) &value, &length) || length == 0)
            return {};

        return juce::String (value);
    }

    /** The four parts of the file version in the resource's fixed part, "0.0.0.0" without one. */
    juce::String fixedFileVersion (const juce::File& file)
    {
        const auto path = file.getFullPathName();
        DWORD ignored = 0;
        const auto size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &ignored);
        juce::HeapBlock<char> data (juce::jmax<DWORD> (size, 1), true);
        VS_FIXEDFILEINFO* info = nullptr;
        UINT length = 0;

        if (size == 0 || ! GetFileVersionInfoW (path.toWideCharPointer(), 0, size, data)
            || ! VerQueryValueW (data, L"\\", (void**) &info, &length) || length < sizeof (VS_FIXEDFILEINFO))
            return "0.0.0.0";

        return juce::String (HIWORD (info->dwFileVersionMS)) + "." + juce::String (LOWORD (info->dwFileVersionMS)) + "."
             + juce::String (HIWORD (info->dwFileVersionLS)) + "." + juce::String (LOWORD (info->dwFileVersionLS));
    }
}

// Windows shows a file's maker and version from its version resource, and hosts list plug-ins
// by it: the plug-in's DLL inside the bundle and the app both carry one.
TEST (WindowsPackage, PlugInAndAppNameTheirMakerAndVersion)
{
    const auto bundle = testsupport::buildTreeFile (VENDRAKE3_VST3_BUNDLE);
    const std::pair<const char*, juce::File> binaries[] = {
        { "VST3 plug-in", bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName()) },
        { "Standalone app", testsupport::buildTreeFile (VENDRAKE3_STANDALONE_APP) },
    };

    for (const auto& [what, file] : binaries)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        EXPECT_EQ (versionValue (file, "CompanyName"), juce::String ("Kelmor"));
        EXPECT_EQ (versionValue (file, "ProductName"), juce::String ("Vendrake 3"));
        EXPECT_EQ (versionValue (file, "FileVersion"), juce::String ("3.0.1"));
        EXPECT_EQ (versionValue (file, "ProductVersion"), juce::String ("3.0.1"));
        EXPECT_EQ (fixedFileVersion (file), juce::String ("3.0.1.0"));
    }
}
#endif
