#pragma once

#include "EditorDesign.h"
#include "PluginProcessor.h"
#include "UndoSteps.h"

//==============================================================================
/*
    Helper structures: each pairs one toolkit widget (its first member, which the editor places,
    sizes and themes) with what the editor needs around it: a prepared look-and-feel, a value
    read-out, the parameter attachments and the texts it writes into the hint line.

    setToolTip stores the hint line and the display name and installs the widget's hover hooks:
    entering writes "<name>: <value>" into the hint line and shows it, leaving hides it.
    Message thread only.
*/

/** A button with on/off texts for the hint line and a look-and-feel prepared for it. */
template <typename ButtonType>
struct HintedButton
{
    /** dimNormal gives the normal off colour a low alpha (the picture buttons). */
    explicit HintedButton (bool dimNormal);
    ~HintedButton();

    void setToolTip (juce::String displayName, juce::Label* hint, juce::String on, juce::String off);

    /** Writes "<name>: <on or off text>" into the hint line; nothing without a hint line. */
    void updateValue();

    ButtonType button;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    MyLookAndFeelV2 lookAndFeel;
    juce::String name;
    juce::Label* hintLabel = nullptr;
    juce::String offText { "Off" };
    juce::String onText { "On" };

    JUCE_DECLARE_NON_COPYABLE (HintedButton)
};

/** An image button: the mode buttons and the Analog switch. */
struct customBtn1 : HintedButton<MyPNGButton>
{
    customBtn1() : HintedButton (true) {}

    juce::Image onImage, offImage;
};

/** A vector-path button: power, reset, info, undo and redo. */
struct vectorBtn : HintedButton<MyVectorButton>
{
    vectorBtn() : HintedButton (false) {}
};

/** A knob with the editable value read-out under it, both attached to one parameter. */
struct baseSlider
{
    baseSlider() = default;

    /** Installs the hover hooks on the knob and on its value read-out. */
    void setToolTip (juce::String displayName, juce::Label* hint);

    /** Writes "<name>: <value with decimals> <suffix>" into the hint line. The parameters'
        labels begin with a blank, so number and unit end up two blanks apart. */
    void updateValue();

    MySlider slider;
    MySliderLabel valueLabel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> valueLabelAttachment;
    juce::String name;
    juce::Label* hintLabel = nullptr;
    int decimals = 7;

    JUCE_DECLARE_NON_COPYABLE (baseSlider)
};

/** A combo box: the channel selector and the hidden mode selector. */
struct baseCombo
{
    baseCombo() = default;

    /** Hover shows "<name>: <displayed item text>". */
    void setToolTip (juce::String displayName, juce::Label* hint);

    MyComboBox comboBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
    juce::String name;
    juce::Label* hintLabel = nullptr;

    JUCE_DECLARE_NON_COPYABLE (baseCombo)
};

/** The pointer shape of the image knobs: a wide rectangle with a slot 6 units wide cut from the
    middle of its top edge. */
juce::Path createKnobPointerPath();

/** An image knob whose ring is revealed from a start angle; Knob is MyKnobLnFSwipe (ring from the
    minimum) or MyKnobLnFSwipeCenter (ring from the middle of the range). Positions and sizes are
    in design pixels of the background picture. */
template <typename KnobLookAndFeel>
struct ImageKnob : baseSlider
{
    ImageKnob();
    ~ImageKnob();

    std::array<juce::Image, 3> knobImages;     // Classic, Passive, Combo
    juce::Image baseImage;
    KnobLookAndFeel lookAndFeel;
    float knobSize = 94.0f;
    float knobX = 0.0f, knobY = 0.0f;
    int labelX = 0, labelY = 0;
    int labelWidth = 261, labelHeight = 67;
};

/** The Boost and Frequency knobs. */
struct cutormKnobImage1 : ImageKnob<MyKnobLnFSwipe> {};

/** The Input Gain knob. */
struct cutormKnobImageCenter : ImageKnob<MyKnobLnFSwipeCenter> {};

/** The wet/dry mix knob of the top bar. */
struct cutormKnobVector1 : baseSlider
{
    cutormKnobVector1();

    MyLookAndFeelV2 lookAndFeel;
    juce::Label caption;
};

//==============================================================================
/**
    The editor's decoded pictures, shared by every open editor of the process, so a second window
    does not decode them again.

    JUCE's image cache is not used: it keeps a timer running for seconds after the last window
    closes, and a host that unloads the plug-in meanwhile destroys that running timer away from the
    plug-in's message thread.
*/
class EditorPictures
{
public:
    EditorPictures() = default;

    /** The picture embedded as pngData, decoded on first use. */
    juce::Image get (const char* pngData, int pngSize);

private:
    std::map<const char*, juce::Image> pictures;

    JUCE_DECLARE_NON_COPYABLE (EditorPictures)
};

//==============================================================================
/**
    The plug-in's window: three picture strips (top bar, main background, bottom bar) laid out in
    design pixels of the pictures and scaled as one with the window under a fixed aspect ratio.
    The window size is kept in the processor, so a reopened editor and a reopened project come
    back at the same size.
*/
class Vendrake3AudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public MyPresetManager::Listener,
                                      public MyABButton::Listener
{
    juce::SharedResourcePointer<EditorPictures> pictures;

public:
    explicit Vendrake3AudioProcessorEditor (Vendrake3AudioProcessor&);
    ~Vendrake3AudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void PresetChanged (MyPresetManager*) override;
    void PresetSaved (MyPresetManager*) override;
    void ABChanged (MyABButton*) override {}

    //==============================================================================
    float barHeight = 60.0f;    // design pixels of the two black bands behind the bars

    vectorBtn resetButton;
    vectorBtn infoButton;
    MyAboutScreen aboutScreen;
    MyPresetManager presetManager;
    MyABButton abBar;
    vectorBtn undoButton, redoButton;
    juce::TooltipWindow tooltipWindow;
    MyRepaintPump repaintPump;          // where the system reports no vertical blanks (Wine)
    juce::Label hintLabel;
    juce::Label notesTitleLabel;
    juce::TextEditor notesEditor;
    MyVectorButton notesButton;

    juce::Image backgroundImage;
    juce::ImageComponent background;
    juce::Image topBarImage;
    juce::ImageComponent topBar;
    juce::Image bottomBarImage;
    juce::ImageComponent bottomBar;

    vectorBtn powerButton;
    cutormKnobVector1 mixKnob;
    cutormKnobImageCenter inputGainKnob;
    customBtn1 classicButton, passiveButton, comboButton;
    baseCombo channelBox;
    cutormKnobImage1 boostKnob, frequencyKnob;
    baseCombo modeBox;
    customBtn1 analogButton;

    juce::Colour mainColour, classicColour, passiveColour, comboColour;

    MyLevelMeter peakMeter;
    MyLevelLineMeter rmsMeter;
    MyMeterNumberLines meterScale;
    DrawEQCurveImageOverlay curveOverlay;

    juce::String versionString;

    float scale = 1.0f;
    float defaultWidth = 0.0f, defaultHeight = 0.0f;
    float minimumWidth = 0.0f, minimumHeight = 0.0f;
    float designWidth = 0.0f, designHeight = 0.0f;
    float aspectRatio = 1.0f;

    MyLookAndFeelV2 mainLookAndFeel;
    MyLookAndFeel classicLabelLookAndFeel, passiveLabelLookAndFeel, comboLabelLookAndFeel;
    MyLookAndFeelV2 powerLookAndFeel;
    MyLookAndFeelV2 panelLookAndFeel;
    MyLookAndFeel aboutLookAndFeel;

    juce::String webLink, manualPath, presetFolderPath;

    Vendrake3AudioProcessor& processorRef;

    /** The design size when the pictures carry none (a picture failed to decode). */
    static constexpr int fallbackDesignWidth = 1347, fallbackDesignHeight = 944;


private:
    /** Makes each user action one undo step: the controls' gestures reach it through the
        parameters, the editor's own changes (preset loads, reset) and the undo and redo buttons
        call it. */
    UndoSteps undoSteps;

    juce::Image loadPicture (const char* pngData, int pngSize);

    void configureLookAndFeels();
    void loadStrips();
    void setUpTopBar();
    void setUpVectorButton (vectorBtn&, const char* svgData, int svgSize, const juce::AffineTransform& turn,
                            const juce::String& buttonName, bool toggles, const juce::String& hint,
                            const juce::String& on, const juce::String& off,
                            juce::LookAndFeel& buttonLookAndFeel, float pathMargin);
    void setUpMainArea();
    template <typename Knob>
    void setUpImageKnob (Knob&, const juce::String& parameterId, const juce::String& knobName,
                         const juce::String& hint, int decimals, std::array<juce::Image, 3> modePictures,
                         juce::Image basePicture, const EditorDesign::Knob& place);
    void setUpModeButton (customBtn1&, int modeIndex, const juce::Image& on, const juce::Image& off, const juce::String& hint,
                          juce::Point<int> position);
    void setUpAboutScreen();
    void setUpPresetBar();
    void setUpNotes();
    void setUpSize();

    /** The mode display: mode buttons, knob pictures and value-text colours for modeBox's item. */
    void modeChanged();
    void setModeButtonStates (int modeIndex);
    void showModePictures (int modeIndex);

    void resetAllParameters();
    void showNotes();

    juce::String getParameterLabel (const juce::String& parameterId) const;

    /** The choices of a choice parameter as the box's items, ids from 1. */
    void addChoicesOf (const juce::String& parameterId, juce::ComboBox& box) const;

    std::array<juce::Point<int>, 4> buttonPositions;   // classic, passive, combo, analog (design pixels)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vendrake3AudioProcessorEditor)
};
