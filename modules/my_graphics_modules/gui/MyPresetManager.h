#pragma once

/**
    The preset bar: previous and next buttons, the preset list (which turns into a name field
    while a preset is being named), a save button and a folder button.

    The bar lists the preset files of a folder (its sub-folders as sub-menus first, then its own
    "*.zpra" files), lets the user step through them without wrapping, and starts saving. It
    reads and writes no preset content: its listeners load the chosen file (PresetChanged) and
    write the named or default preset (PresetSaved). Item id = index in presetFiles + 1.

    Message thread only. Listeners are called most recently added first, and a broadcast stops
    when a callback deletes the bar.
*/
class MyPresetManager : public juce::Component,
                        public juce::Label::Listener,
                        public juce::Button::Listener,
                        public juce::ComboBox::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A preset was chosen in presetBox. */
        virtual void PresetChanged (MyPresetManager*) = 0;

        /** Save requested: as the default preset when saveAsDefault is set, otherwise under the
            name in presetNameLabel (already made a safe file name, see getPresetFileForName). */
        virtual void PresetSaved (MyPresetManager*) = 0;
    };

    static constexpr const char* presetFileExtension = ".zpra";

    MyPresetManager();
    ~MyPresetManager() override;

    /** Adds a listener unless it is already in the list; listeners must outlive the bar. */
    void addListener (Listener* listener);

    /** Lists file when it exists and is a valid preset. */
    void addPreset (juce::File file);

    /** True when file parses and its "Extras" element carries one of acceptedPluginIds. */
    bool getIsValidPreset (juce::File file) const;

    void setPresetFolder (juce::String path);

    /** Adds the presets of presetFolder to the list; does nothing when the folder does not exist. */
    void scanPresets();

    /** Selects the item whose text equals name with every "*" removed, then shows name itself. */
    void selectPresetByName (juce::String name);

    /** Hides juce::Component::setBounds: sets the bounds and lays out the children in a row of
        square buttons of the bar's height around the list. */
    void setBounds (int x, int y, int width, int height);

    /** A typed preset name made usable as a file name on every platform, keeping everything
        else as typed ("Kick, Bass #2" stays so): path separators, the characters Windows or
        macOS reserve (< > : " | ? *) and control characters are removed, then leading and
        trailing dots and blanks; a name longer than maxPresetNameBytes (UTF-8) is shortened; a
        name Windows keeps for a device ("CON", "nul.x", "COM1") gets a "_" after it ("CON_").
        So "../x" and "a/b" cannot name another folder. */
    static juce::String makeSafePresetName (const juce::String& typedName);

    /** The longest preset name in UTF-8 bytes. Common file systems hold names of up to 255
        bytes, and a preset is written through a temporary file beside it whose name adds up to
        25 bytes to the preset's (JUCE's "_temp" and a number, then the extension). */
    static constexpr int maxPresetNameBytes = 230;

    /** The file a preset of that name is saved as, directly inside presetFolder; an invalid
        juce::File when the name is empty after makeSafePresetName or the folder is not an
        absolute path. */
    juce::File getPresetFileForName (const juce::String& typedName) const;

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}
    void comboBoxChanged (juce::ComboBox* box) override;
    void labelTextChanged (juce::Label* label) override;
    void editorHidden (juce::Label* label, juce::TextEditor&) override;
    void buttonStateChanged (juce::Button*) override {}
    void buttonClicked (juce::Button* button) override;

    bool saveAsDefault = false;
    juce::ListenerList<Listener> listeners;
    juce::String presetFolder;
    std::vector<int> acceptedPluginIds;
    juce::String nothingSelectedText { "--- Presets ---" };

    MyComboBox presetBox;
    std::vector<std::pair<juce::PopupMenu, juce::String>> subMenus;
    juce::Label presetNameLabel;
    std::vector<juce::File> presetFiles;

    MyVectorButton nextButton, previousButton, saveButton, folderButton;
    juce::Path savePath, folderPath, nextPath, previousPath;

    juce::Label* hintLabel = nullptr;   // the owner's hint line; not owned

    /** Shows a folder in the system's file browser; replaceable so that tests need not launch one. */
    std::function<void (const juce::File&)> openFolder = [] (const juce::File& folder) { folder.startAsProcess(); };

private:
    juce::File getPresetFolderFile() const;
    template <typename Widget>
    void showHintOnHover (Widget& widget, std::function<juce::String()> text);

    void showNameField();
    void setNameFieldSelectionColours();
    void showPresetList();
    void savePresetUnderTypedName();
    void stepTo (int id);

    /** Calls every listener, newest first; false when a callback deleted the bar. */
    bool callListeners (void (Listener::*callback) (MyPresetManager*));

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyPresetManager)
};
