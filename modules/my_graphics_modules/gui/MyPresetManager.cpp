/*
 * Lists the presets of a folder in a combo box and turns clicks, choices and typed names into
 * listener calls. A scan appends each accepted file to presetFiles and gives its menu item the
 * position plus one as id; stepping, selecting and the lookup after a save all rely on that
 * numbering. A named save swaps the list for a text field, cleans the typed name, puts it back
 * into the label for the listeners to read, and lists the file only if it exists afterwards. A
 * callback may delete the bar, so code that continues after a broadcast checks for that first.
 */
namespace MyPresetManagerHelpers
{
    juce::Path createNextTriangle()
    {
        juce::Path p;
        p.setUsingNonZeroWinding (true);
        p.startNewSubPath (152.443f, 136.417f);
        p.lineTo (359.557f, 255.990f);
        p.lineTo (152.443f, 375.583f);
        p.closeSubPath();
        return p;
    }

    // A folder: a tab on the upper left of a rounded body; both filled.
    juce::Path createFolderIcon()
    {
        juce::Path p;
        // Tab (y 104 to 200) and body (y 160 to 424) overlap between y 160 and 200; even-odd
        // filling would turn that strip into a hole.
        p.setUsingNonZeroWinding (true);
        p.addRoundedRectangle (48.0f, 104.0f, 184.0f, 96.0f, 24.0f);
        p.addRoundedRectangle (48.0f, 160.0f, 416.0f, 264.0f, 28.0f);
        return p;
    }

    // A disk: a body with its upper right corner cut off, a shutter window with a slot in it and a
    // label window. Even-odd filling makes the windows holes and the slot solid again.
    juce::Path createSaveIcon()
    {
        juce::Path p;
        p.setUsingNonZeroWinding (false);
        p.startNewSubPath (64.0f, 64.0f);
        p.lineTo (384.0f, 64.0f);
        p.lineTo (448.0f, 128.0f);
        p.lineTo (448.0f, 448.0f);
        p.lineTo (64.0f, 448.0f);
        p.closeSubPath();
        p.addRectangle (144.0f, 96.0f, 208.0f, 112.0f);
        // The point (300, 150) in the slot lies inside three outlines, an odd number, so it is
        // filled; (200, 150) lies inside two and stays open.
        p.addRectangle (288.0f, 112.0f, 40.0f, 80.0f);
        p.addRectangle (128.0f, 272.0f, 256.0f, 144.0f);
        return p;
    }

    void sortByPathIgnoringCase (juce::Array<juce::File>& files)
    {
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            const auto& pa = a.getFullPathName();
            const auto& pb = b.getFullPathName();
            const auto order = pa.compareIgnoreCase (pb);
            // Paths that differ only in case tie in the first comparison. The case-sensitive one
            // then decides, so the order does not depend on how the file system reports them.
            return order != 0 ? order < 0 : pa.compare (pb) < 0;
        });
    }

    juce::Array<juce::File> findSorted (const juce::File& folder, int whatToLookFor, const juce::String& pattern)
    {
        // The false limits the search to direct children, so presets more than one sub-folder deep
        // are not listed.
        auto found = folder.findChildFiles (whatToLookFor, false, pattern);
        sortByPathIgnoringCase (found);
        return found;
    }

    // Contrast of two opaque colours as the accessibility guidelines define it, from 1 to 21.
    double contrastRatio (juce::Colour a, juce::Colour b)
    {
        const auto luminance = [] (juce::Colour c)
        {
            const auto linear = [] (float v) { return v <= 0.04045f ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * linear (c.getFloatRed()) + 0.7152 * linear (c.getFloatGreen()) + 0.0722 * linear (c.getFloatBlue());
        };

        const auto la = luminance (a), lb = luminance (b);
        // The lighter colour goes on top, so the order of the arguments does not matter. White and
        // black give (1 + 0.05) / (0 + 0.05) = 21.
        return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
    }
}

MyPresetManager::MyPresetManager()
{
    presetBox.setTextWhenNothingSelected (nothingSelectedText);
    showHintOnHover (presetBox, [] { return juce::String ("Select a preset"); });
    presetBox.addListener (this);
    addAndMakeVisible (presetBox);

    presetNameLabel.addListener (this);
    presetNameLabel.setColour (juce::Label::backgroundColourId, juce::Colours::white);
    presetNameLabel.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::white);
    presetNameLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    presetNameLabel.setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    // Added without being shown: the field stays hidden until a save asks for a name.
    addChildComponent (presetNameLabel);

    nextPath = MyPresetManagerHelpers::createNextTriangle();
    previousPath = MyPresetManagerHelpers::createNextTriangle();
    // The half turn is about the origin, so the tip (359.557, 255.990) lands at (-359.557,
    // -255.990). The button's setBounds moves the path into view when it fits it.
    previousPath.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));
    folderPath = MyPresetManagerHelpers::createFolderIcon();
    savePath = MyPresetManagerHelpers::createSaveIcon();

    const auto setUp = [this] (MyVectorButton& button, const juce::Path& icon, float margin,
                               std::function<juce::String()> hint)
    {
        // The empty "on" path makes the button draw the same icon in both toggle states.
        button.setPath (icon, juce::Path());
        button.pathMargin = margin;
        button.addListener (this);
        showHintOnHover (button, std::move (hint));
        addAndMakeVisible (button);
    };

    setUp (nextButton, nextPath, 0.2f, [] { return juce::String ("Go to next preset"); });
    setUp (previousButton, previousPath, 0.2f, [] { return juce::String ("Go to previous preset"); });
    // The text is built at each hover, not here, so it shows the folder set by then.
    setUp (folderButton, folderPath, folderButton.pathMargin, [this] { return "Open the Preset Folder : " + presetFolder; });
    setUp (saveButton, savePath, 0.2f, []
    {
        return juce::String ("Save current settings as preset. Shift-Click to save current settings as default.");
    });
}

MyPresetManager::~MyPresetManager()
{
    presetBox.removeListener (this);
    presetNameLabel.removeListener (this);

    for (auto* button : { &nextButton, &previousButton, &saveButton, &folderButton })
        button->removeListener (this);
}

// Takes over both hover hooks of the widget; assigning either one later replaces the hint.
// hintLabel is looked up when the mouse enters or leaves, so the owner can set it after
// construction.
template <typename Widget>
void MyPresetManager::showHintOnHover (Widget& widget, std::function<juce::String()> text)
{
    widget.onMouseEnter = [this, text = std::move (text)]
    {
        if (hintLabel != nullptr)
        {
            hintLabel->setText (text(), juce::dontSendNotification);
            hintLabel->setVisible (true);
        }
    };

    widget.onMouseExit = [this]
    {
        if (hintLabel != nullptr)
            hintLabel->setVisible (false);
    };
}

void MyPresetManager::addListener (Listener* listener)
{
    listeners.add (listener);
}

bool MyPresetManager::callListeners (void (Listener::*callback) (MyPresetManager*))
{
    // The checker holds a weak reference to the bar, so it can still be asked after a callback has
    // deleted the bar, when no member may be touched.
    const juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this, callback] (Listener& l) { (l.*callback) (this); });
    return ! checker.shouldBailOut();
}

//==============================================================================
juce::File MyPresetManager::getPresetFolderFile() const
{
    // An empty or relative setting gives an invalid File instead of a path resolved against the
    // working directory. It is no directory, so scanning and opening then do nothing.
    return juce::File::isAbsolutePath (presetFolder) ? juce::File (presetFolder) : juce::File();
}

bool MyPresetManager::getIsValidPreset (juce::File file) const
{
    return MyPresetValidity::isValidPresetFile (file, acceptedPluginIds);
}

void MyPresetManager::addPreset (juce::File file)
{
    if (! (file.exists() && getIsValidPreset (file)))
        return;

    // Stored first, so that the new size is the item's id: the first file gets 1, as a combo box
    // keeps 0 for "nothing selected". Duplicates are not looked for here.
    presetFiles.push_back (file);
    presetBox.addItem (file.getFileNameWithoutExtension(), (int) presetFiles.size());
}

void MyPresetManager::setPresetFolder (juce::String path)
{
    presetFolder = path;
    scanPresets();
}

void MyPresetManager::scanPresets()
{
    const auto folder = getPresetFolderFile();

    if (! folder.isDirectory())
        return;

    const auto pattern = juce::String ("*") + presetFileExtension;

    // Sub-folders take the first ids: with 3 and 2 valid presets in two of them, the folder's own
    // files start at id 6. The next and previous buttons follow the same order.
    for (const auto& subFolder : MyPresetManagerHelpers::findSorted (folder, juce::File::findDirectories, "*"))
    {
        const auto files = MyPresetManagerHelpers::findSorted (subFolder, juce::File::findFiles, pattern);

        if (files.isEmpty())
            continue;

        subMenus.emplace_back();
        // The next emplace_back may move the elements, so this reference is used only within one
        // pass of the loop.
        auto& entry = subMenus.back();

        for (const auto& file : files)
        {
            if (file.exists() && getIsValidPreset (file))
            {
                presetFiles.push_back (file);
                entry.first.addItem ((int) presetFiles.size(), file.getFileNameWithoutExtension(), true, false);
            }
        }

        // The root menu gets its own copy of the sub-menu, so the items have to be in it before
        // this call.
        presetBox.getRootMenu()->addSubMenu (subFolder.getFileName(), entry.first, true);
        entry.second = subFolder.getFileName();
    }

    for (const auto& file : MyPresetManagerHelpers::findSorted (folder, juce::File::findFiles, pattern))
        addPreset (file);
}

void MyPresetManager::selectPresetByName (juce::String name)
{
    if (name.isEmpty())
        return;

    // "Kick*" looks for the item "Kick". The first item with that text wins, and without a match
    // the box stays as it is.
    const auto wanted = name.removeCharacters ("*");

    for (int i = 0; i < presetBox.getNumItems(); ++i)
    {
        if (presetBox.getItemText (i) == wanted)
        {
            presetBox.setSelectedId (i + 1, juce::dontSendNotification);
            // Comes second because setSelectedId writes the item's own text into the box; the name
            // with its "*" has to replace that.
            presetBox.setText (name, juce::dontSendNotification);
            return;
        }
    }
}

//==============================================================================
void MyPresetManager::setBounds (int x, int y, int width, int height)
{
    juce::Component::setBounds (x, y, width, height);

    const auto s = (float) height;
    const auto side = (int) s;
    auto c = 0;

    previousButton.setBounds (c, 0, side, side);
    c = (int) ((float) c + s + 5.0f);

    nextButton.setBounds (c, 0, side, side);
    c = (int) ((float) c + s + 5.0f);

    // For a 400 by 20 bar the buttons take 0 to 20 and 25 to 45, the list 50 to 350, save 355 to
    // 375 and folder 380 to 400. The subtracted part is four buttons with a gap of 5 each.
    const auto nameArea = juce::Rectangle<float> ((float) c, 0.0f, (float) width - 4.0f * (s + 5.0f), s).toNearestInt();
    presetBox.setBounds (nameArea);
    presetNameLabel.setBounds (nameArea);
    presetNameLabel.setFont (juce::Font (s * 0.6f));

    c = (int) ((float) width - s);
    folderButton.setBounds (c, 0, height, height);

    c = c - height - 5;
    saveButton.setBounds (c, 0, height, height);
}

//==============================================================================
void MyPresetManager::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &presetBox)
        callListeners (&Listener::PresetChanged);
}

void MyPresetManager::buttonClicked (juce::Button* button)
{
    // The id is 0 while nothing is selected, and then neither arrow steps. With five items, next
    // acts on ids 1 to 4 and previous on 2 to 5.
    const auto id = presetBox.getSelectedId();
    const auto numItems = presetBox.getNumItems();

    if (button == &nextButton)
    {
        if (0 < id && id < numItems)
            stepTo (id + 1);
    }
    else if (button == &previousButton)
    {
        if (2 <= id && id <= numItems)
            stepTo (id - 1);
    }
    else if (button == &saveButton)
    {
        if (juce::ModifierKeys::currentModifiers.isShiftDown())
        {
            // Set before the broadcast because listeners read it there. It stays set until a named
            // save clears it.
            saveAsDefault = true;
            callListeners (&Listener::PresetSaved);
        }
        else
        {
            showNameField();
        }
    }
    else if (button == &folderButton)
    {
        // Only a folder: a setting that names a file must never start that file.
        const auto folder = getPresetFolderFile();

        // Calling an empty std::function throws, so a cleared openFolder is skipped.
        if (folder.isDirectory() && openFolder != nullptr)
            openFolder (folder);
    }
}

void MyPresetManager::stepTo (int id)
{
    // Delivered through the message loop, so the listener runs after this click has finished.
    presetBox.setSelectedId (id, juce::sendNotificationAsync);
}

//==============================================================================
void MyPresetManager::showNameField()
{
    // The label passes its colours to the editor when it creates it, so they must be set before
    // showEditor.
    setNameFieldSelectionColours();
    presetNameLabel.setText ("Enter Preset Name", juce::dontSendNotification);
    presetNameLabel.setVisible (true);
    presetBox.setVisible (false);
    // One click edits, a double-click is not needed, and the last false makes a loss of focus keep
    // the typed text instead of discarding it.
    presetNameLabel.setEditable (true, false, false);
    presetNameLabel.showEditor();
}

void MyPresetManager::setNameFieldSelectionColours()
{
    // The prompt opens selected, so it must read on the selection: it keeps the field's text
    // colour there, and the selection is the look-and-feel's highlight over the field, moved
    // towards the field's colour as far as the text needs. The text editor draws the selection
    // at half strength while it lacks the focus, which lies between the two.
    constexpr double minimumContrast = 4.5;
    const auto field = presetNameLabel.findColour (juce::Label::backgroundWhenEditingColourId);
    const auto text = presetNameLabel.findColour (juce::Label::textWhenEditingColourId);
    // Laid over the field because the highlight may be translucent, while contrastRatio expects
    // opaque colours.
    const auto highlight = field.overlaidWith (presetNameLabel.getLookAndFeel().findColour (juce::TextEditor::highlightColourId));
    auto selection = field;

    for (int step = 0; step <= 10; ++step)
    {
        // Step 0 is the plain highlight and step 10 the field colour itself, so the first step
        // that passes keeps the most of the highlight. Black text needs a selection luminance of
        // at least 0.175: (0.175 + 0.05) / 0.05 = 4.5.
        selection = highlight.interpolatedWith (field, (float) step / 10.0f);

        if (MyPresetManagerHelpers::contrastRatio (text, selection) >= minimumContrast)
            break;
    }

    presetNameLabel.setColour (juce::TextEditor::highlightColourId, selection);
    presetNameLabel.setColour (juce::TextEditor::highlightedTextColourId, text);
}

void MyPresetManager::showPresetList()
{
    presetNameLabel.setVisible (false);
    presetBox.setVisible (true);
}

void MyPresetManager::editorHidden (juce::Label* label, juce::TextEditor&)
{
    // Confirming the prompt unchanged or pressing Escape changes no text, so labelTextChanged
    // never comes; without this the name field would stay in the list's place.
    if (label == &presetNameLabel)
        showPresetList();
}

void MyPresetManager::labelTextChanged (juce::Label* label)
{
    if (label != &presetNameLabel)
        return;

    // The save below runs listeners that may delete this bar; the pointer then becomes null and
    // the list is not touched.
    const juce::Component::SafePointer<MyPresetManager> self (this);
    savePresetUnderTypedName();

    if (self != nullptr)
        showPresetList();
}

void MyPresetManager::savePresetUnderTypedName()
{
    const auto numItems = presetBox.getNumItems();
    const auto file = getPresetFileForName (presetNameLabel.getText());

    if (file == juce::File())
        return;

    // Listeners take the name from the label, so it must hold the cleaned form before they are
    // called: "Kick?" becomes "Kick".
    presetNameLabel.setText (file.getFileNameWithoutExtension(), juce::dontSendNotification);
    saveAsDefault = false;

    if (! callListeners (&Listener::PresetSaved))
        return;

    // The listener may not have written anything; a file that is not there must not be listed.
    if (! file.exists())
        return;

    // Saving over a listed preset selects its existing item, index 3 being id 4, instead of adding
    // a second one. No notification is sent, so the selection does not trigger PresetChanged.
    const auto listed = std::find (presetFiles.begin(), presetFiles.end(), file);

    if (listed != presetFiles.end())
    {
        presetBox.setSelectedId ((int) (listed - presetFiles.begin()) + 1, juce::dontSendNotification);
        return;
    }

    addPreset (file);
    // The count was taken before the addition: with 5 presets listed, the added one has id 6.
    presetBox.setSelectedId (numItems + 1, juce::dontSendNotification);
}

juce::String MyPresetManager::makeSafePresetName (const juce::String& typedName)
{
    // Path separators, the characters Windows or macOS refuse in file names, and control
    // characters; everything else the user typed is kept.
    const juce::String refused ("/\\<>:\"|?*");
    juce::String name;

    for (auto c : typedName)
    {
        const auto isControl = c < 0x20 || (c >= 0x7f && c < 0xa0);

        if (! isControl && ! refused.containsChar (c))
            name += c;
    }

    const auto trimDotsAndBlanks = [] (const juce::String& text)
    {
        auto trimmed = text;

        // Removing dots can uncover blanks and the other way round, so this repeats until nothing
        // changes: ". .a" becomes " .a", then "a".
        for (auto previous = juce::String(); trimmed != previous;)
        {
            previous = trimmed;
            trimmed = trimmed.trim().trimCharactersAtStart (".").trimCharactersAtEnd (".");
        }

        return trimmed;
    };

    name = trimDotsAndBlanks (name);

    // Windows opens a device, not a file, for these names, whatever extension follows: the
    // save would seem to succeed and write nothing. One more character makes them files.
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    // Exactly four characters: "COM1" matches, while "COM10" is left alone.
    const auto isNumberedDevice = stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT"))
                                   && stem.getLastCharacter() >= '1' && stem.getLastCharacter() <= '9';

    if (isNumberedDevice || juce::StringArray { "CON", "PRN", "AUX", "NUL" }.contains (stem))
        name = name.replaceSection (stem.length(), 0, "_");

    // A character takes at least one byte, so the cut starts from that many characters.
    if (name.length() > maxPresetNameBytes)
        name = trimDotsAndBlanks (name.substring (0, maxPresetNameBytes));

    // Whole characters are dropped, so no UTF-8 sequence is split: 200 characters of three bytes
    // shrink to 76, which is 228 bytes. Each cut can leave a dot or blank at the end, hence the
    // repeated trim.
    while (name.getNumBytesAsUTF8() > (size_t) maxPresetNameBytes)
        name = trimDotsAndBlanks (name.dropLastCharacters (1));

    return name;
}

juce::File MyPresetManager::getPresetFileForName (const juce::String& typedName) const
{
    const auto name = makeSafePresetName (typedName);
    const auto folder = getPresetFolderFile();

    if (name.isEmpty() || folder == juce::File())
        return {};

    const auto file = folder.getChildFile (name + presetFileExtension);
    // getChildFile resolves parts such as "..", so the result is compared with the folder once
    // more and refused if it lies elsewhere.
    return file.getParentDirectory() == folder ? file : juce::File();
}
