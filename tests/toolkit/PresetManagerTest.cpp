/*
 * Drives a MyPresetManager bar through its public members and compares its list, its selection and
 * the calls its listeners receive with real preset files in a temporary folder. A shared fixture
 * provides the folder, an accepted plug-in id and a bar. A recording listener writes its calls to
 * a log and creates the file when a named preset is saved, because the bar lists a saved name only
 * once a valid file for it exists. Steps that finish asynchronously run the message loop before
 * the results are read.
 */
#include "GuiTestHelpers.h"

namespace
{
    // The same number is spelled out in the default text of presetText. The two must stay equal,
    // or writePreset would produce files that the fixture's bar leaves out.
    constexpr int ownId = 1450075187;

    // Replacing the extras element gives a file that is still well formed but carries another id,
    // another spelling or another tag, so one property can be varied at a time.
    juce::String presetText (const juce::String& extras = "<Extras PluginVersion=\"196609\" PluginID=\"1450075187\"/>")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Parameters>\r\n"
               "  <PARAM id=\"Boost_ID\" value=\"6.0\"/>\r\n  " + extras + "\r\n</Parameters>\r\n";
    }

    // Paths such as "beta/Two.zpra" are passed without creating "beta" first, so the callers rely
    // on writeTextFile to make missing parent folders.
    void writePreset (const juce::File& file)   { testsupport::writeTextFile (file, presetText()); }

    /** A temporary preset folder and a bar that accepts this plug-in's presets. */
    struct PresetFolderFixture : public ::testing::Test
    {
        // The accepted id has to be in place before a test calls setPresetFolder, because the scan
        // leaves out presets whose id is not accepted. The 400 by 40 size is what the layout test
        // computes its rectangles from.
        void SetUp() override
        {
            folder = home.dataHome().getChildFile ("Presets");
            ASSERT_TRUE (folder.createDirectory());
            manager.acceptedPluginIds.push_back (ownId);
            manager.setBounds (0, 0, 400, 40);
        }

        // Walks the combo box by index, which starts at 0, while item ids start at 1. Sub-menu
        // titles are not counted, so the result lines up with presetFiles entry for entry.
        std::vector<juce::String> itemTexts() const
        {
            std::vector<juce::String> texts;

            for (int i = 0; i < manager.presetBox.getNumItems(); ++i)
                texts.push_back (manager.presetBox.getItemText (i));

            return texts;
        }

        // Gives paths relative to the preset folder, so that a preset in a sub-folder can be told
        // from one of the same name at the top.
        std::vector<juce::String> listedNames() const
        {
            std::vector<juce::String> names;

            // Written with '/' whatever the platform's separator.
            for (const auto& f : manager.presetFiles)
                names.push_back (f.getRelativePathFrom (folder).replaceCharacter ('\\', '/'));

            return names;
        }

        // Declared first and therefore destroyed last: the bar is gone before the temporary home
        // it was reading from.
        testsupport::ScopedDataHome home;
        juce::File folder;
        MyPresetManager manager;
    };

    /** Stands in for the editor: writes the named preset where the editor would. */
    struct RecordingListener final : public MyPresetManager::Listener
    {
        // The log is held by reference, so several listeners can share one vector and the order of
        // calls between them becomes visible. The vector must outlive the listener.
        RecordingListener (std::vector<juce::String>& l, juce::String n) : log (l), name (std::move (n)) {}

        void PresetChanged (MyPresetManager* m) override
        {
            // Records the id at the time of the call, for example "editor changed 2"; 0 means that
            // no item is selected.
            log.push_back (name + " changed " + juce::String (m->presetBox.getSelectedId()));

            // Must stay the last step: the callback may delete the bar, after which m points to
            // nothing.
            if (onCall)
                onCall();
        }

        void PresetSaved (MyPresetManager* m) override
        {
            // Reads the flag and the label during the call, so the entry shows what the bar had
            // set up before it notified its listeners.
            log.push_back (name + (m->saveAsDefault ? " saved default" : " saved " + m->presetNameLabel.getText()));

            // Writes before onCall runs, while m still exists. A default save creates no file, and
            // writeFiles = false plays an editor that could not write.
            if (writeFiles && ! m->saveAsDefault)
                writePreset (juce::File (m->presetFolder).getChildFile (m->presetNameLabel.getText() + ".zpra"));

            if (onCall)
                onCall();
        }

        std::vector<juce::String>& log;
        juce::String name;
        bool writeFiles = true;
        std::function<void()> onCall;
    };

    // Hands the key straight to the editor, which needs no window or keyboard focus, then lets the
    // message loop deliver what the key left pending. Return and escape close the name field, so
    // the editor must not be used after this call.
    void pressKey (juce::TextEditor& editor, int keyCode)
    {
        editor.keyPressed (juce::KeyPress (keyCode));
        testsupport::runMessageLoop (30);
    }

    /** Clicks save and returns the name field's editor. The bar has no window here, so the
        framework asserts when the field takes the keyboard focus. */
    juce::TextEditor* openNameField (MyPresetManager& manager)
    {
        const testsupport::AllowAssertions noWindow;
        manager.buttonClicked (&manager.saveButton);
        // The label owns the editor. The result is nullptr when the click opened no field, as
        // after a shift-click.
        return manager.presetNameLabel.getCurrentTextEditor();
    }

    // Goes the whole way of a named save: click, type, return. A failed ASSERT_NE leaves this
    // helper only, not the calling test. Shift must not be held in currentModifiers, or the click
    // saves the default and opens no field.
    void typeNameAndConfirm (MyPresetManager& manager, const juce::String& name)
    {
        auto* editor = openNameField (manager);
        ASSERT_NE (editor, nullptr);
        editor->setText (name, false);
        pressKey (*editor, juce::KeyPress::returnKey);
    }
}

using PresetManagerScan = PresetFolderFixture;

// The files are written out of order, and some differ from an accepted preset in one detail only,
// so the expected lists pin down both the sorting and the validity test.
TEST_F (PresetManagerScan, ListsSubFoldersFirstThenOwnPresetsSortedIgnoringCase)
{
    writePreset (folder.getChildFile ("zeta.zpra"));
    writePreset (folder.getChildFile ("Able.zpra"));
    writePreset (folder.getChildFile ("beta/Two.zpra"));
    // Ignoring case puts "one" before "Two"; a plain character comparison would put the capital
    // first.
    writePreset (folder.getChildFile ("beta/one.zpra"));
    writePreset (folder.getChildFile ("Alpha/Keys.zpra"));
    writePreset (folder.getChildFile ("Alpha/deeper/Hidden.zpra"));                // not recursive
    testsupport::writeTextFile (folder.getChildFile ("readme.txt"), "not a preset");
    // Cut off in the middle of a tag, so it does not parse as XML.
    testsupport::writeTextFile (folder.getChildFile ("broken.zpra"), "<Parameters><PARAM id=");
    testsupport::writeTextFile (folder.getChildFile ("foreign.zpra"), presetText ("<Extras PluginID=\"1234\"/>"));
    // The tag name matches in whatever case it is written: this file and the next are listed.
    testsupport::writeTextFile (folder.getChildFile ("caps.zpra"), presetText ("<EXTRAS PluginID=\"1450075187\"/>"));
    testsupport::writeTextFile (folder.getChildFile ("lower.zpra"), presetText ("<extras PluginID=\"1450075187\"/>"));
    // Blanks before the number do not hinder the match.
    testsupport::writeTextFile (folder.getChildFile ("blanks.zpra"), presetText ("<Extras PluginID=\"  1450075187\"/>"));
    // Unlike the tag, the attribute name must match in case, so this file is not listed.
    testsupport::writeTextFile (folder.getChildFile ("attribute.zpra"), presetText ("<Extras pluginid=\"1450075187\"/>"));
    // Well-formed XML that has no element to carry an id is left out as well.
    testsupport::writeTextFile (folder.getChildFile ("noextras.zpra"), "<Parameters><PARAM id=\"Boost_ID\" value=\"1\"/></Parameters>");
    testsupport::writeTextFile (folder.getChildFile ("bad/other.zpra"), presetText ("<Extras PluginID=\"99\"/>"));
    testsupport::writeTextFile (folder.getChildFile ("notes/text.txt"), "no presets here");
    ASSERT_TRUE (folder.getChildFile ("folder.zpra").createDirectory());           // a folder, not a file

    manager.setPresetFolder (folder.getFullPathName());

    // The position in this vector plus one is the item id in the combo box, counted on across
    // sub-folders and the top level: "Able.zpra" is at index 3 and has id 4.
    EXPECT_EQ (listedNames(), (std::vector<juce::String> {
        "Alpha/Keys.zpra", "beta/one.zpra", "beta/Two.zpra",
        "Able.zpra", "blanks.zpra", "caps.zpra", "lower.zpra", "zeta.zpra" }));
    // The menu shows bare file names, without folder or extension.
    EXPECT_EQ (itemTexts(), (std::vector<juce::String> { "Keys", "one", "Two", "Able", "blanks", "caps", "lower", "zeta" }));

    // Sub-menus in the root menu, in order, each holding its presets with their ids; "bad" has
    // only a foreign preset and keeps an empty sub-menu, "notes" has no presets and gets none.
    std::vector<juce::String> rootEntries;

    // The iterator does not descend by itself, so it visits root entries only and the inner loop
    // reads each sub-menu.
    for (juce::PopupMenu::MenuItemIterator it (*manager.presetBox.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        juce::String entry = item.text;

        // An entry with a sub-menu gets no number of its own. An empty sub-menu therefore gives
        // the plain text "bad", while an ordinary item gives a text such as "Able 4".
        if (item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                entry << " [" << sub.getItem().itemID << " " << sub.getItem().text << "]";
        else
            entry << " " << item.itemID;

        rootEntries.push_back (entry);
    }

    EXPECT_EQ (rootEntries, (std::vector<juce::String> {
        "Alpha [1 Keys]", "bad", "beta [2 one] [3 Two]", "Able 4", "blanks 5", "caps 6", "lower 7", "zeta 8" }));

    // The bar keeps its sub-menus as pairs of menu and folder name, in the order shown, including
    // the one without items.
    ASSERT_EQ (manager.subMenus.size(), 3u);
    EXPECT_EQ (manager.subMenus[0].second, "Alpha");
    EXPECT_EQ (manager.subMenus[1].second, "bad");
    EXPECT_EQ (manager.subMenus[1].first.getNumItems(), 0);
    EXPECT_EQ (manager.subMenus[2].second, "beta");
}

// Passes a path that does not exist, a path to a file and an empty path. The file is itself an
// acceptable preset, yet it is not listed when given as the folder.
TEST_F (PresetManagerScan, MissingFolderOrFileListsNothing)
{
    writePreset (folder.getChildFile ("Warm.zpra"));

    for (const auto& path : { folder.getChildFile ("missing").getFullPathName(),
                              folder.getChildFile ("Warm.zpra").getFullPathName(),
                              juce::String() })
    {
        // A new bar for each path, so that nothing listed for an earlier path can influence the
        // result.
        MyPresetManager bar;
        bar.acceptedPluginIds.push_back (ownId);
        bar.setPresetFolder (path);

        // The path is kept as given even though nothing could be listed from it.
        EXPECT_EQ (bar.presetFolder, path);
        EXPECT_EQ (bar.presetBox.getNumItems(), 0) << path;
        EXPECT_TRUE (bar.presetFiles.empty()) << path;
        EXPECT_EQ (bar.presetBox.getTextWhenNothingSelected(), "--- Presets ---");
    }
}

TEST_F (PresetManagerScan, ValidityNeedsAnAcceptedId)
{
    const auto file = folder.getChildFile ("Warm.zpra");
    writePreset (file);

    MyPresetManager bar;
    EXPECT_FALSE (bar.getIsValidPreset (file));   // no accepted ids yet

    // One matching id among several is enough; its position in the list does not matter.
    bar.acceptedPluginIds = { 7, ownId };
    EXPECT_TRUE (bar.getIsValidPreset (file));

    // A rejected file uses up no id: the preset added after it still gets id 1.
    bar.addPreset (folder.getChildFile ("missing.zpra"));
    bar.addPreset (file);
    EXPECT_EQ (bar.presetFiles, std::vector<juce::File> { file });
    EXPECT_EQ (bar.presetBox.getItemText (0), "Warm");
    EXPECT_EQ (bar.presetBox.getItemId (0), 1);
}

//==============================================================================
struct PresetManagerStepping : public PresetFolderFixture
{
    // Gives the list First = 1, Second = 2, Third = 3: the sub-folder's preset comes before those
    // at the top level, so stepping from 1 to 2 also leaves a sub-menu.
    void SetUp() override
    {
        PresetFolderFixture::SetUp();
        writePreset (folder.getChildFile ("Sub/First.zpra"));
        writePreset (folder.getChildFile ("Second.zpra"));
        writePreset (folder.getChildFile ("Third.zpra"));
        manager.setPresetFolder (folder.getFullPathName());
        manager.addListener (&listener);
    }

    // The change call reaches the listeners through the message loop, so the loop has to run
    // before the log is read. Returns the id that is selected afterwards.
    int stepAndSettle (juce::Button& button)
    {
        manager.buttonClicked (&button);
        testsupport::runMessageLoop (30);
        return manager.presetBox.getSelectedId();
    }

    // Must come before listener, whose constructor binds a reference to it.
    std::vector<juce::String> log;
    RecordingListener listener { log, "editor" };
};

// With nothing selected (0) neither button moves, and there is no wrapping round at 1 or 3. A step
// that goes nowhere must not notify either.
TEST_F (PresetManagerStepping, NextAndPreviousStopAtTheEnds)
{
    ASSERT_EQ (manager.presetBox.getNumItems(), 3);

    struct Case { int selected; bool next; int expected; };
    const Case cases[] = {
        { 0, true, 0 }, { 0, false, 0 },
        { 1, true, 2 }, { 2, true, 3 }, { 3, true, 3 },
        { 3, false, 2 }, { 2, false, 1 }, { 1, false, 1 },
    };

    for (const auto& c : cases)
    {
        // Sets the starting point silently, so the log holds nothing but the effect of the click.
        manager.presetBox.setSelectedId (c.selected, juce::dontSendNotification);
        log.clear();

        const auto result = stepAndSettle (c.next ? manager.nextButton : manager.previousButton);

        EXPECT_EQ (result, c.expected) << c.selected << (c.next ? " next" : " previous");

        // For { 2, true, 3 } the log must be exactly "editor changed 3"; for { 3, true, 3 } it
        // must be empty.
        const auto moved = c.expected != c.selected;
        EXPECT_EQ (log, moved ? std::vector<juce::String> { "editor changed " + juce::String (c.expected) }
                              : std::vector<juce::String> {}) << c.selected << (c.next ? " next" : " previous");
    }
}

TEST_F (PresetManagerStepping, ChangeArrivesThroughTheMessageLoop)
{
    manager.presetBox.setSelectedId (1, juce::dontSendNotification);
    manager.buttonClicked (&manager.nextButton);

    // The selection moves within the click itself; only the notification waits for the loop.
    EXPECT_EQ (manager.presetBox.getSelectedId(), 2);
    EXPECT_TRUE (log.empty());

    testsupport::runMessageLoop (30);
    EXPECT_EQ (log, std::vector<juce::String> { "editor changed 2" });
}

// Selecting by name is silent: it restores what is shown and must not make the editor load a
// preset.
TEST_F (PresetManagerStepping, SelectByNameMatchesWithoutAsterisks)
{
    manager.selectPresetByName ("Second");
    EXPECT_EQ (manager.presetBox.getSelectedId(), 2);
    EXPECT_EQ (manager.presetBox.getText(), "Second");

    // The stored name of an edited preset: the item is found, but showing the name with its
    // asterisk leaves no item selected, so stepping does nothing until a preset is chosen.
    manager.selectPresetByName ("Third*");
    // A JUCE combo box reports an item's id only while its text equals that item's text. "Third*"
    // differs from "Third", so the id reads 0.
    EXPECT_EQ (manager.presetBox.getSelectedId(), 0);
    EXPECT_EQ (manager.presetBox.getText(), "Third*");
    EXPECT_EQ (stepAndSettle (manager.nextButton), 0);
    EXPECT_EQ (stepAndSettle (manager.previousButton), 0);

    // Starts from a real selection to show that an unknown or empty name leaves it alone and does
    // not clear it.
    manager.presetBox.setSelectedId (1, juce::dontSendNotification);
    manager.selectPresetByName ("Unknown");
    manager.selectPresetByName ({});
    EXPECT_EQ (manager.presetBox.getSelectedId(), 1);
    EXPECT_TRUE (log.empty());
}

// Listeners are called from the latest added to the earliest, and a callback may delete the bar in
// the middle of that round.
TEST_F (PresetManagerStepping, ListenersNewestFirstOnceEachAndStopWhenTheBarIsDeleted)
{
    RecordingListener newer (log, "newer");
    manager.addListener (&newer);
    // Adding a listed listener again neither doubles its calls nor moves it to the front: "newer"
    // still comes first below.
    manager.addListener (&listener);   // already listed

    // The synchronous notification calls the listeners before it returns, so no message loop is
    // needed here.
    manager.presetBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (log, (std::vector<juce::String> { "newer changed 2", "editor changed 2" }));

    auto bar = std::make_unique<MyPresetManager>();
    log.clear();
    // "deleting" is added after "first" and is therefore called before it. Once it has reset the
    // bar the round must end, so "first" gets no entry.
    RecordingListener first (log, "first"), deleting (log, "deleting");
    deleting.onCall = [&] { bar.reset(); };
    bar->addListener (&first);
    bar->addListener (&deleting);
    // The bar is destroyed while this member function of it is still running, so the function must
    // not touch the object after the callback.
    bar->comboBoxChanged (&bar->presetBox);

    EXPECT_EQ (bar, nullptr);
    EXPECT_EQ (log, std::vector<juce::String> { "deleting changed 0" });
}

//==============================================================================
struct PresetManagerNaming : public PresetFolderFixture
{
    void SetUp() override
    {
        PresetFolderFixture::SetUp();
        writePreset (folder.getChildFile ("Existing.zpra"));
        manager.setPresetFolder (folder.getFullPathName());
        manager.addListener (&listener);
        // The modifier state is one static for the whole process, so a shift key set by another
        // test would turn a save click here into a default save.
        juce::ModifierKeys::currentModifiers = {};
    }

    // Runs even when a failed ASSERT ends a test early, so a simulated shift key cannot leak into
    // the next test.
    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
    }

    // Asks for both conditions, because the label and the list occupy the same rectangle and
    // exactly one of them should be showing.
    bool showsList() const
    {
        return manager.presetBox.isVisible() && ! manager.presetNameLabel.isVisible();
    }

    std::vector<juce::String> log;
    RecordingListener listener { log, "editor" };
};

// Clicking save only opens the field; listeners hear nothing until a name is confirmed.
TEST_F (PresetManagerNaming, SaveShowsThePromptInPlaceOfTheList)
{
    auto* editor = openNameField (manager);

    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (manager.presetNameLabel.getText(), "Enter Preset Name");
    EXPECT_TRUE (manager.presetNameLabel.isVisible());
    EXPECT_FALSE (manager.presetBox.isVisible());
    EXPECT_TRUE (manager.presetNameLabel.isEditableOnSingleClick());
    EXPECT_FALSE (manager.presetNameLabel.isEditableOnDoubleClick());
    // Losing the focus keeps the typed text, so clicking elsewhere does not count as a cancel.
    EXPECT_FALSE (manager.presetNameLabel.doesLossOfFocusDiscardChanges());
    EXPECT_EQ (editor->getHighlightedText(), "Enter Preset Name");   // typing replaces the prompt
    EXPECT_TRUE (log.empty());
}

// The prompt opens selected; under every look-and-feel the bar may be drawn with (the editor
// themes it with a header colour only, which leaves JUCE's pale highlight and its white text) it
// must read at 4.5 : 1 on a selection that still shows on the white field, with the focus (the
// highlight at full strength) and without it (at half strength, as painted here).
TEST_F (PresetManagerNaming, SelectedPromptReadsOnItsHighlight)
{
    juce::LookAndFeel_V4 juceDefault;
    MyLookAndFeelV2 themedLikeTheEditor;
    themedLikeTheEditor.setHeaderColor (juce::Colour (0xff6acbff), juce::Colours::black);
    MyLookAndFeel darkHighlight;
    darkHighlight.setHighlightColor (juce::Colour (0xff254759));

    for (const auto& [what, lookAndFeel] : { std::pair<const char*, juce::LookAndFeel*> { "JUCE's default", &juceDefault },
                                             std::pair<const char*, juce::LookAndFeel*> { "header colour only", &themedLikeTheEditor },
                                             std::pair<const char*, juce::LookAndFeel*> { "dark highlight", &darkHighlight } })
    {
        SCOPED_TRACE (what);
        manager.setLookAndFeel (lookAndFeel);
        auto* editor = openNameField (manager);
        ASSERT_NE (editor, nullptr);
        // The colour checks below speak about selected text, so they mean something only if the
        // whole prompt is selected.
        ASSERT_EQ (editor->getHighlightedRegion().getLength(), editor->getTotalNumChars());

        const auto field = editor->findColour (juce::TextEditor::backgroundColourId);
        // The highlight may be translucent, so the colour the text really stands on is the
        // highlight laid over the field.
        const auto focused = field.overlaidWith (editor->findColour (juce::TextEditor::highlightColourId));
        EXPECT_GE (guitest::contrastRatio (editor->findColour (juce::TextEditor::highlightedTextColourId), focused), 4.5);
        EXPECT_GE (guitest::contrastRatio (focused, field), 1.2) << "the selection shows";

        // The unfocused case is measured from painted pixels, within the bounds of the text.
        const auto shot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto text = editor->getTextBounds ({ 0, editor->getTotalNumChars() }).getBounds();
        EXPECT_GE (guitest::measureText (shot, text).contrast, 4.5) << "without the focus";

        // Closes the field, so that the next round opens a new editor under its own look-and-feel.
        pressKey (*editor, juce::KeyPress::escapeKey);
        // The look-and-feels are locals and end before the fixture's bar, which must not keep a
        // pointer to one of them.
        manager.setLookAndFeel (nullptr);
    }
}

TEST_F (PresetManagerNaming, TypedNamesStayInsideThePresetFolder)
{
    struct Case { juce::String typed; juce::String savedAs; };
    // Separators, wildcards, quotes and control characters are dropped, not replaced ("a/b" gives
    // "ab"), and blanks and dots go from both ends but stay inside ("v1.5"). Names that Windows
    // reserves for devices get an underscore after the part before the first dot, whatever their
    // case: "nul.mix" gives "nul_.mix", "LPT1 . old" gives "LPT1_ . old". Near misses such as
    // "COM0" and "Console" stay as typed.
    const Case cases[] = {
        { "Warm",                   "Warm" },
        { "Kick, Bass #2",          "Kick, Bass #2" },
        { "Sub @ 40; ^tight& (v1)", "Sub @ 40; ^tight& (v1)" },
        { "  Bright Pad ",          "Bright Pad" },
        { "../x",                   "x" },
        { "a/b",                    "ab" },
        { "..\\..\\evil",           "evil" },
        { "/etc/passwd",            "etcpasswd" },
        { "what?*",                 "what" },
        { "<Mix: \"50|50\">",        "Mix 5050" },
        { " .hidden. ",             "hidden" },
        { "Tab\there\x7f",           "Tabhere" },
        { juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f\x65 \xe4\xbd\x8e\xe9\x9f\xb3")),
          juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f\x65 \xe4\xbd\x8e\xe9\x9f\xb3")) },
        { "v1.5",                   "v1.5" },
        { "CON",                    "CON_" },
        { "nul.mix",                "nul_.mix" },
        { "Com7",                   "Com7_" },
        { "LPT1 . old",             "LPT1_ . old" },
        { "COM0",                   "COM0" },
        { "Console",                "Console" },
        { "AUX2",                   "AUX2" },
    };

    // The cases share one folder, so the list grows from round to round and the saved preset's id
    // is not fixed.
    for (const auto& c : cases)
    {
        log.clear();
        typeNameAndConfirm (manager, c.typed);

        const auto expectedFile = folder.getChildFile (c.savedAs + ".zpra");
        EXPECT_EQ (log, std::vector<juce::String> { "editor saved " + c.savedAs }) << c.typed;
        EXPECT_TRUE (expectedFile.existsAsFile()) << c.typed;
        EXPECT_EQ (expectedFile.getParentDirectory(), folder) << c.typed;
        EXPECT_FALSE (manager.saveAsDefault);
        EXPECT_TRUE (showsList()) << c.typed;
        EXPECT_EQ (manager.presetBox.getText(), c.savedAs) << c.typed;
        // Turns the id back into an index. With nothing selected, 0 - 1 wraps to a huge index and
        // at() throws, which fails the test instead of reading outside the vector.
        EXPECT_EQ (manager.presetFiles.at ((size_t) manager.presetBox.getSelectedId() - 1), expectedFile) << c.typed;
    }

    // Nothing was written anywhere but directly inside the folder.
    EXPECT_EQ (folder.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
    // Typed separators such as those in "a/b" created no sub-folder.
    EXPECT_EQ (folder.findChildFiles (juce::File::findDirectories, false).size(), 0);
}

TEST_F (PresetManagerNaming, NamesWithoutUsableCharactersAreRefused)
{
    // Nothing remains of these once forbidden characters and the blanks and dots at the ends are
    // gone; " . / . " loses its slash and then consists of blanks and dots alone.
    for (const juce::String typed : { "", "   ", "/", " \\:* ", "\"?|", "..", " . / . ", "\t\x7f" })
    {
        log.clear();
        typeNameAndConfirm (manager, typed);

        EXPECT_TRUE (log.empty()) << typed;
        EXPECT_TRUE (showsList()) << typed;
    }

    // The one file is "Existing.zpra" from SetUp.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1);
    // An empty File is the answer for "no usable name", so callers have to check for it before
    // writing.
    EXPECT_EQ (manager.getPresetFileForName ("  "), juce::File());
    EXPECT_EQ (MyPresetManager::makeSafePresetName ("\r\n\x1b"), juce::String());
    // Line breaks vanish without leaving a blank, so the two words run together.
    EXPECT_EQ (MyPresetManager::makeSafePresetName ("Two\r\nlines"), "Twolines");

    // A good name is not enough: with a folder that is not an absolute path the result is an empty
    // File too.
    manager.presetFolder = "relative/folder";
    EXPECT_EQ (manager.getPresetFileForName ("Warm"), juce::File());
}

TEST_F (PresetManagerNaming, LongNamesAreShortenedToWhatFileSystemsHold)
{
    // Two bytes per character in UTF-8: 300 of them would make a file name of 605 bytes.
    const auto typed = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), 300);
    typeNameAndConfirm (manager, typed);

    ASSERT_EQ (manager.presetFiles.size(), 2u) << "the shortened name was saved and listed";
    const auto saved = manager.presetFiles.back();
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (saved.getParentDirectory(), folder);
    // The limit counts UTF-8 bytes, not characters. Since this name consists of two-byte
    // characters, the equality can hold only while maxPresetNameBytes is even.
    EXPECT_EQ (saved.getFileNameWithoutExtension().getNumBytesAsUTF8(), (size_t) MyPresetManager::maxPresetNameBytes);
    EXPECT_TRUE (typed.startsWith (saved.getFileNameWithoutExtension()));

    // The cut never leaves a trailing blank or dot.
    const auto a = juce::String::repeatedString ("a", MyPresetManager::maxPresetNameBytes - 1);
    // The input is one byte over the limit. Cutting it to the limit leaves the a's and a blank,
    // and that blank must then go as well, so trimming has to follow the cut.
    EXPECT_EQ (MyPresetManager::makeSafePresetName (a + " b"), a);
    EXPECT_EQ (MyPresetManager::makeSafePresetName (a + ".b"), a);
}

// Return on the untouched prompt counts as "no name", so no preset called "Enter Preset Name"
// appears. Escape drops the text even if something was typed.
TEST_F (PresetManagerNaming, UnchangedPromptOrEscapeReturnsToTheList)
{
    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        auto* editor = openNameField (manager);
        ASSERT_NE (editor, nullptr);

        if (key == juce::KeyPress::escapeKey)
            editor->setText ("Typed then cancelled", false);

        pressKey (*editor, key);

        EXPECT_TRUE (showsList()) << key;
        // The label has let go of its editor, so the pointer obtained above is no longer valid.
        EXPECT_EQ (manager.presetNameLabel.getCurrentTextEditor(), nullptr);
        EXPECT_TRUE (log.empty()) << key;
    }

    EXPECT_EQ (manager.presetFiles.size(), 1u);
}

TEST_F (PresetManagerNaming, SavingAnExistingNameSelectsTheListedEntry)
{
    // Clears the selection first, so that id 1 below can only come from the save.
    manager.presetBox.setSelectedId (0, juce::dontSendNotification);
    typeNameAndConfirm (manager, "Existing");

    // There is no "changed" entry: selecting the saved preset does not notify, so the editor is
    // not asked to load what it has just written.
    EXPECT_EQ (log, std::vector<juce::String> { "editor saved Existing" });
    EXPECT_EQ (manager.presetFiles.size(), 1u);
    EXPECT_EQ (manager.presetBox.getNumItems(), 1);
    EXPECT_EQ (manager.presetBox.getSelectedId(), 1);

    typeNameAndConfirm (manager, "New");
    // Saving the same name twice keeps one entry; the second save finds the file already listed
    // and selects it.
    typeNameAndConfirm (manager, "New");
    EXPECT_EQ (itemTexts(), (std::vector<juce::String> { "Existing", "New" }));
    EXPECT_EQ (manager.presetBox.getSelectedId(), 2);
}

// After the listeners return, the bar looks at the file itself and does not take the save for
// granted. No file and a file with a foreign id lead to different selections.
TEST_F (PresetManagerNaming, UnwrittenOrRejectedFileChangesTheListAccordingly)
{
    // The listener could not write: list and selection stay as they were.
    listener.writeFiles = false;
    // A selection is set so that "unchanged" can be told from "cleared".
    manager.presetBox.setSelectedId (1, juce::dontSendNotification);
    typeNameAndConfirm (manager, "Unwritten");
    EXPECT_EQ (manager.presetBox.getNumItems(), 1);
    EXPECT_EQ (manager.presetBox.getSelectedId(), 1);

    // A written file that fails the validity test is not listed, and the list shows no selection.
    listener.onCall = [this] { testsupport::writeTextFile (folder.getChildFile ("Foreign.zpra"), presetText ("<Extras PluginID=\"5\"/>")); };
    typeNameAndConfirm (manager, "Foreign");
    EXPECT_EQ (manager.presetBox.getNumItems(), 1);
    // Here the selection is cleared, unlike in the unwritten case above, where it stayed at 1.
    EXPECT_EQ (manager.presetBox.getSelectedId(), 0);
    EXPECT_EQ (manager.presetBox.getText(), "");
    EXPECT_TRUE (showsList());
}

TEST_F (PresetManagerNaming, ShiftClickSavesTheDefaultWithoutTheNameField)
{
    // No real mouse event takes place, so the shift key is simulated through JUCE's global
    // modifier state, which the bar consults on the click.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    manager.buttonClicked (&manager.saveButton);

    EXPECT_TRUE (manager.saveAsDefault);
    // The listener has been called by the time the click returns; a default save waits for neither
    // a name nor the message loop.
    EXPECT_EQ (log, std::vector<juce::String> { "editor saved default" });
    EXPECT_TRUE (showsList());
    EXPECT_EQ (manager.presetNameLabel.getCurrentTextEditor(), nullptr);

    // A later named save is not a default save.
    juce::ModifierKeys::currentModifiers = {};
    log.clear();
    typeNameAndConfirm (manager, "Named");
    // The flag describes the latest save only, so an ordinary save has to reset it.
    EXPECT_FALSE (manager.saveAsDefault);
    EXPECT_EQ (log, std::vector<juce::String> { "editor saved Named" });
}

TEST_F (PresetManagerNaming, ListenerThatDeletesTheBarWhileSaving)
{
    auto bar = std::make_unique<MyPresetManager>();
    bar->acceptedPluginIds.push_back (ownId);
    bar->setPresetFolder (folder.getFullPathName());
    bar->addListener (&listener);
    // The recording listener calls this after it has written the file, so the bar vanishes at the
    // very point where it would go on to list the preset.
    listener.onCall = [&] { bar.reset(); };

    auto* editor = openNameField (*bar);
    ASSERT_NE (editor, nullptr);
    editor->setText ("Gone", false);
    // The editor belongs to the bar's label and is destroyed with it, so the pointer is dead after
    // this call.
    pressKey (*editor, juce::KeyPress::returnKey);

    EXPECT_EQ (bar, nullptr);
    EXPECT_EQ (log, std::vector<juce::String> { "editor saved Gone" });
}

//==============================================================================
using PresetManagerBar = PresetFolderFixture;

// Worked out for 400 by 40: the buttons are 40 by 40 squares with gaps of 5. From the left they
// start at 0 and 45, from the right at 360 and 315, which leaves 90 to 310 for the list, a width
// of 220.
TEST_F (PresetManagerBar, LaysOutButtonsAroundTheList)
{
    EXPECT_EQ (manager.previousButton.getBounds(), juce::Rectangle<int> (0, 0, 40, 40));
    EXPECT_EQ (manager.nextButton.getBounds(), juce::Rectangle<int> (45, 0, 40, 40));
    EXPECT_EQ (manager.presetBox.getBounds(), juce::Rectangle<int> (90, 0, 220, 40));
    // The label lies exactly over the list, since the two take turns being visible.
    EXPECT_EQ (manager.presetNameLabel.getBounds(), juce::Rectangle<int> (90, 0, 220, 40));
    EXPECT_EQ (manager.saveButton.getBounds(), juce::Rectangle<int> (315, 0, 40, 40));
    EXPECT_EQ (manager.folderButton.getBounds(), juce::Rectangle<int> (360, 0, 40, 40));
    EXPECT_FLOAT_EQ (manager.presetNameLabel.getFont().getHeight(), 24.0f);
    EXPECT_EQ (manager.getBounds(), juce::Rectangle<int> (0, 0, 400, 40));

    // The icons were refitted into their buttons: next points right, previous left.
    const auto next = manager.nextButton.offPath.getBounds();
    const auto previous = manager.previousButton.offPath.getBounds();
    // Icon paths are in the button's own coordinates, so the bounds are shifted by the button's x
    // of 45 to compare them in the bar's.
    EXPECT_TRUE (juce::Rectangle<float> (45.0f, 0.0f, 40.0f, 40.0f).contains (next.translated (45.0f, 0.0f)));
    // The direction is read from the shape: an arrow pointing right is filled at the middle of its
    // left edge and empty in its top right corner. The previous button is checked the mirrored
    // way.
    EXPECT_TRUE (manager.nextButton.offPath.contains (next.getX() + 1.0f, next.getCentreY()));
    EXPECT_FALSE (manager.nextButton.offPath.contains (next.getRight() - 1.0f, next.getY() + 1.0f));
    EXPECT_TRUE (manager.previousButton.offPath.contains (previous.getRight() - 1.0f, previous.getCentreY()));
    EXPECT_FALSE (manager.previousButton.offPath.contains (previous.getX() + 1.0f, previous.getY() + 1.0f));

    for (auto* button : { &manager.saveButton, &manager.folderButton })
    {
        EXPECT_FALSE (button->offPath.isEmpty());
        EXPECT_TRUE (button->getLocalBounds().toFloat().contains (button->offPath.getBounds()));
    }
}

TEST_F (PresetManagerBar, HoverShowsAndHidesTheHints)
{
    juce::Label hint;
    // Set directly, without a scan: the folder hint takes its text from this member, and the
    // folder need not exist.
    manager.presetFolder = "/presets/here";

    // Holds copies of the widgets' callbacks, so they can be called directly as well as through
    // mouse events.
    struct Case { juce::Component* widget; std::function<void()> enter, exit; juce::String text; };
    const Case cases[] = {
        { &manager.presetBox, manager.presetBox.onMouseEnter, manager.presetBox.onMouseExit, "Select a preset" },
        { &manager.nextButton, manager.nextButton.onMouseEnter, manager.nextButton.onMouseExit, "Go to next preset" },
        { &manager.previousButton, manager.previousButton.onMouseEnter, manager.previousButton.onMouseExit, "Go to previous preset" },
        { &manager.folderButton, manager.folderButton.onMouseEnter, manager.folderButton.onMouseExit, "Open the Preset Folder : /presets/here" },
        { &manager.saveButton, manager.saveButton.onMouseEnter, manager.saveButton.onMouseExit,
          "Save current settings as preset. Shift-Click to save current settings as default." },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.enter != nullptr && c.exit != nullptr) << c.text;
        c.enter();   // without a hint line nothing happens
        c.exit();

        // From here on the events go through the widgets' own mouse handlers, which shows that
        // those handlers forward to the callbacks.
        manager.hintLabel = &hint;
        c.widget->mouseEnter (guitest::mouseEvent (*c.widget, {}));
        EXPECT_EQ (hint.getText(), c.text);
        EXPECT_TRUE (hint.isVisible()) << c.text;

        c.widget->mouseExit (guitest::mouseEvent (*c.widget, {}));
        EXPECT_FALSE (hint.isVisible()) << c.text;
        // Puts the bar back to having no hint line for the next case. It also matters at the end,
        // because hint is a local and is destroyed before the bar.
        manager.hintLabel = nullptr;
    }
}

TEST_F (PresetManagerBar, FolderButtonOpensOnlyAFolder)
{
    std::vector<juce::File> opened;
    // Replaces the action that would open the folder on the desktop, so the test records the
    // request and starts nothing.
    manager.openFolder = [&] (const juce::File& f) { opened.push_back (f); };

    const auto presetFile = folder.getChildFile ("Warm.zpra");
    writePreset (presetFile);

    for (const auto& path : { folder.getChildFile ("missing").getFullPathName(), presetFile.getFullPathName(),
                              juce::String ("relative"), juce::String() })
    {
        // Assigning the member skips the scan, so the check has to happen at the click and cannot
        // rely on setPresetFolder having tested the path.
        manager.presetFolder = path;
        manager.buttonClicked (&manager.folderButton);
    }

    EXPECT_TRUE (opened.empty());

    manager.presetFolder = folder.getFullPathName();
    manager.buttonClicked (&manager.folderButton);
    // One entry exactly: the four unsuitable paths added nothing and the real folder is opened
    // once.
    EXPECT_EQ (opened, std::vector<juce::File> { folder });
}
