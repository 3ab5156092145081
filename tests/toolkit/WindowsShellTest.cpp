#include "GuiTestHelpers.h"

// The toolkit's default ways of opening a document and a folder, through the Windows shell.
#if JUCE_WINDOWS

namespace
{
    /** A temporary folder whose name has blanks in it, as installed folders do. */
    struct FolderWithBlanks
    {
        FolderWithBlanks()    { EXPECT_TRUE (folder.createDirectory()); }
        ~FolderWithBlanks()   { folder.deleteRecursively(); }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("Vendrake Shell " + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
    };
}

TEST (WindowsShell, AboutScreenOpensTheManualWithTheSystemsDocumentViewer)
{
    FolderWithBlanks place;
    const auto manual = place.folder.getChildFile ("Vendrake_3_manual.pdf");
    testsupport::writeTextFile (manual, "%PDF-1.4");

    const testsupport::ScopedDocumentViewer viewer;

    MyAboutScreen screen;
    screen.setBounds (0, 0, 400, 300);
    screen.manualLinkArea = { 10, 200, 200, 20 };
    screen.setManualPath (manual.getFullPathName());
    screen.mouseDown (guitest::mouseEvent (screen, { 20.0f, 210.0f }));

    EXPECT_EQ (viewer.waitForOpenedDocuments(), juce::StringArray (manual.getFullPathName()));
}

TEST (WindowsShell, PresetBarOpensTheFolderInTheSystemsFileBrowser)
{
    FolderWithBlanks place;

    MyPresetManager manager;
    manager.setPresetFolder (place.folder.getFullPathName());
    manager.buttonClicked (&manager.folderButton);

    // The file browser names its window after the folder it shows.
    EXPECT_FALSE (testsupport::findWindowOfAnotherProgram (place.folder.getFileName()).isEmpty())
        << "no file browser showed " << place.folder.getFullPathName();
    testsupport::closeWindowsOfAnotherProgram (place.folder.getFileName());
}

#endif
