// The editor's construction and layout: pictures, look-and-feels, controls and their attachments,
// the hint line, size limits, painting and placing every control over the design size.

#include "PluginEditor.h"
#include "EditorDesign.h"
#include "PlatformFolders.h"
#include "PresetFiles.h"

#include <BinaryData.h>

namespace
{
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    // Turns an embedded SVG into one outline path, which the vector buttons can fill in any
    // colour. Data that does not parse as a drawable gives an empty path, so the button is still
    // created, without an icon.
    juce::Path loadIcon (const char* svgData, int svgSize)
    {
        if (const auto drawable = juce::Drawable::createFromImageData (svgData, (size_t) svgSize))
            return drawable->getOutlineAsPath();

        return {};
    }

    // The layout rounds in two ways, and swapping them moves controls by a pixel: truncated cuts
    // towards zero (12.9 gives 12), while roundHalfUp takes a half upwards (12.5 gives 13, 12.4
    // gives 12).
    int truncated (double value)     { return (int) value; }
    int roundHalfUp (double value)  { return (int) std::floor (value + 0.5); }
}

//==============================================================================
juce::Image EditorPictures::get (const char* pngData, int pngSize)
{
    // Called from editor construction, on the host's UI thread (which a Linux VST3 host attaches
    // as the message thread only once the window is shown).
    auto& picture = pictures[pngData];

    // The map is keyed by the address of the embedded data, not by its content. A first request
    // inserts a null image, which is decoded here; later requests for the same address skip the
    // decoding. A picture that fails to decode stays null and is tried again on the next request.
    if (! picture.isValid())
        picture = juce::ImageFileFormat::loadFrom (pngData, (size_t) pngSize);

    // A juce::Image is a counted reference to its pixels, so the copy is cheap, but drawing into
    // it would change the picture for everyone who got it from here.
    return picture;
}

juce::Image Vendrake3AudioProcessorEditor::loadPicture (const char* pngData, int pngSize)
{
    return pictures->get (pngData, pngSize);
}

//==============================================================================
Vendrake3AudioProcessorEditor::Vendrake3AudioProcessorEditor (Vendrake3AudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      undoSteps (p.valueTreeState)
{
    // Four floats are read as hue, saturation, brightness and alpha, not as red, green and blue.
    // Raising the brightness to full and then swapping the hue gives the three modes equally
    // strong colours: 0.33 is green, 0.56 blue and 0.85 magenta.
    const auto base = juce::Colour (0.56f, 0.58f, 0.35f, 1.0f);
    mainColour = base.withBrightness (1.0f);
    classicColour = mainColour.withHue (0.33f);
    passiveColour = mainColour.withHue (0.56f);
    comboColour = mainColour.withHue (0.85f);

    // Has to follow the colour assignments above, because the look-and-feels copy the colour
    // values when they are configured.
    configureLookAndFeels();
    setLookAndFeel (&mainLookAndFeel);

    // Loads the three strips early: setUpSize takes the design size from their pictures, and the
    // controls set up below become children of the bars and the background.
    loadStrips();

    // The drawn scale and both meters share one floor of -72 dB. Changing one of the three values
    // alone would make the bars disagree with the scale.
    meterScale.minimumDb = -72.0f;
    peakMeter.setSource (&processorRef.peakMeterSource);
    peakMeter.setMinimumDb (-72.0f);
    // The two meters get identical bounds in resized(), so the order of adding decides what is
    // seen: the RMS meter, added second, is drawn over the peak meter.
    background.addAndMakeVisible (peakMeter);
    rmsMeter.setSource (&processorRef.rmsMeterSource);
    rmsMeter.setMinimumDb (-72.0f);
    background.addAndMakeVisible (rmsMeter);

    setUpTopBar();
    setUpMainArea();
    // Needs the knobs' pictures and the mode box's selection, both of which setUpMainArea has just
    // prepared. The box made its first selection before its onChange was set, so the pictures for
    // the restored mode are chosen explicitly here.
    showModePictures (modeBox.comboBox.getSelectedItemIndex());
    setUpAboutScreen();
    setUpPresetBar();
    setUpNotes();

    tooltipWindow.setName ("ToolTipWindow");
    addAndMakeVisible (tooltipWindow);
    tooltipWindow.setMillisecondsBeforeTipAppears (0);
    tooltipWindow.setLookAndFeel (&panelLookAndFeel);
    tooltipWindow.setOpaque (false);
    // A component has one parent at a time, so this moves the tooltip window from the editor into
    // the bottom bar. Its bounds in resized() are therefore relative to that bar.
    bottomBar.addAndMakeVisible (tooltipWindow);

    hintLabel.setLookAndFeel (&panelLookAndFeel);
    hintLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    // Added without being made visible, because the label shares the bottom bar with the tooltip
    // window. The controls' helpers receive its address through setToolTip, so it must live as
    // long as they do.
    bottomBar.addChildComponent (hintLabel);

    // Comes last because setSize runs resized(), which places every control and reads the
    // pictures, positions and knob sizes stored by the set-up methods above.
    setUpSize();
}

// A component does not own its look-and-feel, and JUCE asserts in debug builds when one is
// destroyed while still in use. A control that is newly given a look-and-feel in a set-up method
// needs its own line here too; the notes widgets are listed although they are not shown.
Vendrake3AudioProcessorEditor::~Vendrake3AudioProcessorEditor()
{
    // Every component lets go of its look-and-feel before the look-and-feels are destroyed.
    aboutScreen.setLookAndFeel (nullptr);
    powerButton.button.setLookAndFeel (nullptr);
    mixKnob.slider.setLookAndFeel (nullptr);
    mixKnob.valueLabel.setLookAndFeel (nullptr);
    resetButton.button.setLookAndFeel (nullptr);
    infoButton.button.setLookAndFeel (nullptr);
    presetManager.setLookAndFeel (nullptr);
    notesTitleLabel.setLookAndFeel (nullptr);
    notesButton.setLookAndFeel (nullptr);
    notesEditor.setLookAndFeel (nullptr);
    tooltipWindow.setLookAndFeel (nullptr);
    hintLabel.setLookAndFeel (nullptr);
    undoButton.button.setLookAndFeel (nullptr);
    redoButton.button.setLookAndFeel (nullptr);
    inputGainKnob.slider.setLookAndFeel (nullptr);
    inputGainKnob.valueLabel.setLookAndFeel (nullptr);
    channelBox.comboBox.setLookAndFeel (nullptr);
    boostKnob.slider.setLookAndFeel (nullptr);
    boostKnob.valueLabel.setLookAndFeel (nullptr);
    frequencyKnob.slider.setLookAndFeel (nullptr);
    frequencyKnob.valueLabel.setLookAndFeel (nullptr);
    modeBox.comboBox.setLookAndFeel (nullptr);
    analogButton.button.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

//==============================================================================
void Vendrake3AudioProcessorEditor::configureLookAndFeels()
{
    const auto transparent = juce::Colours::transparentBlack;

    aboutLookAndFeel.setColour (juce::TextEditor::backgroundColourId, transparent);
    aboutLookAndFeel.setColour (juce::TextEditor::outlineColourId, transparent);
    aboutLookAndFeel.setColour (juce::TextEditor::focusedOutlineColourId, transparent);

    mainLookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colours::black);
    mainLookAndFeel.setAccentColor (juce::Colours::white);
    mainLookAndFeel.textBoxJustification = juce::Justification::centred;
    mainLookAndFeel.setHighlightColor (mainColour);
    mainLookAndFeel.buttonFontProportion = 0.9f;
    mainLookAndFeel.buttonTextBold = true;
    // Starting sizes for the slider parts. resized() replaces thumb, track and outline with values
    // multiplied by the current scale, so a lasting change to them belongs there.
    mainLookAndFeel.thumbSize = 12.0f;
    mainLookAndFeel.trackWidth = 12.0f;
    mainLookAndFeel.outlineWidth = 2.0f;
    mainLookAndFeel.setColour (juce::Slider::trackColourId, mainColour);
    mainLookAndFeel.setColour (juce::TextButton::textColourOnId, juce::Colours::lightgreen);
    mainLookAndFeel.setColour (juce::TextButton::buttonOnColourId, juce::Colours::lightgreen);
    mainLookAndFeel.setColour (juce::TextButton::textColourOffId, mainColour);
    mainLookAndFeel.setColour (juce::TextButton::buttonColourId, mainColour);
    mainLookAndFeel.setColour (MyLookAndFeel::meterBackgroundColourId, transparent);
    mainLookAndFeel.setColour (MyLookAndFeel::meterBarColourId, mainColour);

    classicLabelLookAndFeel.setHeaderColor (mainColour, juce::Colours::black);
    classicLabelLookAndFeel.setColour (juce::Label::outlineColourId, transparent);

    // The three value-text looks differ in text colour and are otherwise set up alike by the loop,
    // so the text keeps its size and place when the mode changes. Knob labels start with the
    // classic one in setUpImageKnob.
    const std::pair<MyLookAndFeel*, juce::Colour> valueTextLooks[] = { { &classicLabelLookAndFeel, classicColour },
                                                                      { &passiveLabelLookAndFeel, passiveColour },
                                                                      { &comboLabelLookAndFeel, comboColour } };

    for (const auto& [look, colour] : valueTextLooks)
    {
        look->setColour (juce::Slider::textBoxTextColourId, colour);
        look->setColour (juce::Slider::backgroundColourId, transparent);
        look->setColour (juce::Slider::textBoxOutlineColourId, transparent);
        look->textBoxJustification = juce::Justification::centred;
        look->textBoxFont = juce::Font().withStyle (juce::Font::plain);
        look->buttonFontProportion = 0.99f;
        look->comboBoxFontProportion = 0.8f;
        look->labelFontProportion = 0.7f;
    }

    // JUCE's brighter moves each channel towards white by amount / (1 + amount). With 4.0 that is
    // four fifths of the way, so a channel of 105 becomes 225: nearly white, with a trace of the
    // main hue.
    const auto brightMain = mainColour.brighter (4.0f);

    panelLookAndFeel.setHeaderColor (mainColour, juce::Colours::black);
    panelLookAndFeel.textBoxJustification = juce::Justification::centred;
    panelLookAndFeel.buttonFontProportion = 0.8f;
    panelLookAndFeel.comboBoxFontProportion = 0.7f;
    panelLookAndFeel.labelFontProportion = 0.8f;
    panelLookAndFeel.setColour (MyLookAndFeel::vectorButtonColourId, mainColour);
    panelLookAndFeel.setColour (MyLookAndFeel::vectorButtonOverColourId, brightMain);
    panelLookAndFeel.setColour (MyLookAndFeel::vectorButtonDownColourId, juce::Colours::white);
    panelLookAndFeel.setColour (MyLookAndFeel::vectorButtonOnColourId, juce::Colours::white);
    panelLookAndFeel.setColour (MyLookAndFeel::vectorButtonOnOverColourId, brightMain);
    panelLookAndFeel.setColour (MyLookAndFeel::vectorButtonOnDownColourId, juce::Colours::white);

    powerLookAndFeel.setHeaderColor (mainColour, juce::Colours::black);
    powerLookAndFeel.setColour (juce::Label::textColourId, juce::Colours::aqua);
    powerLookAndFeel.textBoxJustification = juce::Justification::right;
    powerLookAndFeel.buttonFontProportion = 0.8f;
    powerLookAndFeel.setHighlightColor (mainColour);
    powerLookAndFeel.setAccentColor (juce::Colours::white);
    // The off states are white at 76/255 (about 30 percent) and 153/255 (60 percent) opacity, so
    // the button looks dim until it is on, when it takes the main colour. The cast is needed
    // because withAlpha has a uint8 and a float overload, and a plain int would be ambiguous
    // between them.
    powerLookAndFeel.setColour (MyLookAndFeel::vectorButtonColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
    powerLookAndFeel.setColour (MyLookAndFeel::vectorButtonOverColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x99));
    powerLookAndFeel.setColour (MyLookAndFeel::vectorButtonDownColourId, juce::Colours::white);
    powerLookAndFeel.setColour (MyLookAndFeel::vectorButtonOnColourId, mainColour);
    powerLookAndFeel.setColour (MyLookAndFeel::vectorButtonOnOverColourId, mainColour.brighter (0.4f));
    powerLookAndFeel.setColour (MyLookAndFeel::vectorButtonOnDownColourId, mainColour.brighter (0.8f));
}

void Vendrake3AudioProcessorEditor::loadStrips()
{
    backgroundImage = loadPicture (BinaryData::background_png, BinaryData::background_pngSize);
    topBarImage = loadPicture (BinaryData::top_bar_png, BinaryData::top_bar_pngSize);
    bottomBarImage = loadPicture (BinaryData::bottom_bar_png, BinaryData::bottom_bar_pngSize);

    background.setImage (backgroundImage);
    topBar.setImage (topBarImage);
    // The bars' heights are cut to whole pixels separately from the width, so their proportions
    // drift slightly from the picture's. Stretching fills the bar without leaving a gap at its
    // edges.
    topBar.setImagePlacement (juce::RectanglePlacement::stretchToFit);
    bottomBar.setImage (bottomBarImage);
    bottomBar.setImagePlacement (juce::RectanglePlacement::stretchToFit);

    addAndMakeVisible (background);
    addAndMakeVisible (topBar);
    addAndMakeVisible (bottomBar);
}

// Item ids start at 1 because a combo box reserves 0 for "nothing selected". Call this before
// creating the box's attachment: that maps the parameter's value to an item index using the number
// of items, so with three choices value 2 becomes index 2, which is id 3. For a parameter that is
// not a choice the box stays empty.
void Vendrake3AudioProcessorEditor::addChoicesOf (const juce::String& parameterId, juce::ComboBox& box) const
{
    // The parameter's own choices, so the box and the host always show the same names.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processorRef.valueTreeState.getParameter (parameterId)))
        for (int i = 0; i < choice->choices.size(); ++i)
            box.addItem (choice->choices[i], i + 1);
}

// The result serves as the unit suffix of the value texts. An unknown id gives an empty string, so
// the number is then shown without a unit.
juce::String Vendrake3AudioProcessorEditor::getParameterLabel (const juce::String& parameterId) const
{
    if (auto* parameter = processorRef.valueTreeState.getParameter (parameterId))
        return parameter->getLabel();

    return {};
}

// Common set-up for the icon buttons of the top bar. The click handler and, where there is one,
// the parameter attachment are left to the caller, since some of these buttons drive a parameter
// and others run an action.
void Vendrake3AudioProcessorEditor::setUpVectorButton (vectorBtn& helper, const char* svgData, int svgSize,
                                                       const juce::AffineTransform& turn, const juce::String& buttonName,
                                                       bool toggles, const juce::String& hint, const juce::String& on,
                                                       const juce::String& off, juce::LookAndFeel& buttonLookAndFeel, float pathMargin)
{
    auto& button = helper.button;
    button.setPath (loadIcon (svgData, svgSize), juce::Path());
    // The turn is applied to the paths stored in the button, so it has to come after setPath,
    // which would otherwise replace them with unturned ones. The second path is empty here, and
    // transforming it changes nothing.
    button.offPath.applyTransform (turn);
    button.onPath.applyTransform (turn);
    button.setName (buttonName);
    button.setClickingTogglesState (toggles);
    helper.setToolTip (hint, &hintLabel, on, off);
    button.setLookAndFeel (&buttonLookAndFeel);
    button.pathMargin = pathMargin;
    topBar.addAndMakeVisible (button);
}

void Vendrake3AudioProcessorEditor::setUpTopBar()
{
    auto& state = processorRef.valueTreeState;
    const auto undoTurn = juce::AffineTransform::rotation (0.72f);
    // Makes the redo icon from the undo icon by mirroring it left to right. After the same turn
    // the matrix flips y (y becomes 1 - y), then the half turn negates both coordinates: a point
    // at (10, 4) goes to (10, -3) and ends at (-10, 3). The order matters, as followedBy applies
    // its argument last.
    const auto redoTurn = undoTurn.followedBy (juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f))
                                  .followedBy (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));

    setUpVectorButton (powerButton, BinaryData::icon_power_svg, BinaryData::icon_power_svgSize, {}, "Enable", true,
                       "Enable/Disable plugin", "Enabled", "Disabled", powerLookAndFeel, 0.05f);
    // Set before the attachment, which applies the parameter's starting value with a notification.
    // A plugin that starts enabled therefore passes through updateValue as well, not just later
    // clicks.
    powerButton.button.onClick = [this] { powerButton.updateValue(); };
    powerButton.attachment = std::make_unique<ButtonAttachment> (state, ParamIDs::Plugin_Enable_ID, powerButton.button);

    setUpVectorButton (resetButton, BinaryData::icon_reset_svg, BinaryData::icon_reset_svgSize, {}, "Reset_Params", false,
                       "Reset all controls to default value", "On", "Off", panelLookAndFeel, 0.18f);
    resetButton.button.onClick = [this] { resetAllParameters(); };

    setUpVectorButton (infoButton, BinaryData::icon_info_svg, BinaryData::icon_info_svgSize, {}, "?", true,
                       "Show plugin information", "On", "Off", panelLookAndFeel, 0.2f);
    // A toggling button changes its state before it calls onClick, so the state read here is
    // already the new one: the first click shows the about screen and the second hides it.
    infoButton.button.onClick = [this] { aboutScreen.setVisible (infoButton.button.getToggleState()); };

    setUpVectorButton (undoButton, BinaryData::icon_undo_svg, BinaryData::icon_undo_svgSize, undoTurn, "Undo", false,
                       "Undo", "On", "Off", panelLookAndFeel, 0.18f);
    undoButton.button.onClick = [this] { undoSteps.undo(); };

    setUpVectorButton (redoButton, BinaryData::icon_undo_svg, BinaryData::icon_undo_svgSize, redoTurn, "Redo", false,
                       "Redo", "On", "Off", panelLookAndFeel, 0.18f);
    redoButton.button.onClick = [this] { undoSteps.redo(); };

    const auto mixSuffix = getParameterLabel (ParamIDs::Master_Mix_ID);

    mixKnob.slider.setLookAndFeel (&panelLookAndFeel);
    mixKnob.slider.setTextValueSuffix (mixSuffix);
    mixKnob.slider.updateText();
    topBar.addAndMakeVisible (mixKnob.slider);
    // The knob and its value text are two sliders attached to the same parameter. Neither knows
    // the other: a drag on one changes the parameter, and that moves the other.
    mixKnob.sliderAttachment = std::make_unique<SliderAttachment> (state, ParamIDs::Master_Mix_ID, mixKnob.slider);

    mixKnob.valueLabel.setLookAndFeel (&panelLookAndFeel);
    mixKnob.valueLabel.setTextValueSuffix (mixSuffix);
    mixKnob.valueLabelAttachment = std::make_unique<SliderAttachment> (state, ParamIDs::Master_Mix_ID, mixKnob.valueLabel);
    topBar.addAndMakeVisible (mixKnob.valueLabel);

    mixKnob.setToolTip ("Wet / Dry Mix", &hintLabel);
    mixKnob.decimals = 0;
    mixKnob.valueLabel.numDecimals = 0;
    // The text is formed again after the number of decimals is set, since the attachment above has
    // already put a value into the label.
    mixKnob.valueLabel.updateText();
    // Assigned after the attachment, so the starting value does not run updateValue while the
    // editor is being built. Later changes do run it, including those that reach the slider from
    // the host.
    mixKnob.slider.onValueChange = [this] { mixKnob.updateValue(); };

    auto& channels = channelBox.comboBox;
    addChoicesOf (ParamIDs::ChannelConfiguration_ID, channels);
    channelBox.setToolTip ("Select the channel configuration", &hintLabel);
    channels.setLookAndFeel (&panelLookAndFeel);
    // The handler is empty because the attachment listens to the box through its own listener. A
    // choice still reaches the parameter without any work here.
    channels.onChange = [] {};
    topBar.addAndMakeVisible (channels);
    channelBox.attachment = std::make_unique<ComboBoxAttachment> (state, ParamIDs::ChannelConfiguration_ID, channels);
}

// Sets up one picture knob with its value text, both attached to parameterId. modePictures must be
// in the order of the Mode indices: classic, passive, combo. The helper is a template parameter,
// so any type with the members used below will do.
template <typename Knob>
void Vendrake3AudioProcessorEditor::setUpImageKnob (Knob& knob, const juce::String& parameterId, const juce::String& knobName,
                                                    const juce::String& hint, int decimals, std::array<juce::Image, 3> modePictures,
                                                    juce::Image basePicture, const EditorDesign::Knob& place)
{
    auto& state = processorRef.valueTreeState;
    const auto suffix = getParameterLabel (parameterId);

    knob.knobImages = std::move (modePictures);
    knob.baseImage = std::move (basePicture);
    knob.lookAndFeel.knobImage = knob.knobImages[0];
    knob.lookAndFeel.baseImage = knob.baseImage;
    // One width serves as both width and height in resized(), and for all three modes, so the
    // pictures should be square and equally large. If the first one fails to decode, the width is
    // 0 and the knob takes up no space.
    knob.knobSize = (float) knob.knobImages[0].getWidth();

    knob.slider.setTextValueSuffix (suffix);
    knob.slider.setName (knobName);
    knob.slider.setLookAndFeel (&knob.lookAndFeel);
    background.addAndMakeVisible (knob.slider);
    knob.sliderAttachment = std::make_unique<SliderAttachment> (state, parameterId, knob.slider);

    knob.valueLabel.setLookAndFeel (&classicLabelLookAndFeel);
    knob.valueLabel.setTextValueSuffix (suffix);
    knob.valueLabelAttachment = std::make_unique<SliderAttachment> (state, parameterId, knob.valueLabel);
    background.addAndMakeVisible (knob.valueLabel);

    knob.setToolTip (hint, &hintLabel);
    knob.decimals = decimals;
    knob.valueLabel.numDecimals = decimals;
    knob.valueLabel.updateText();
    // The lambda keeps a reference to the helper, so knob must outlive its slider. The calls in
    // setUpMainArea pass members of the editor; a local helper would leave the reference dangling.
    knob.slider.onValueChange = [&knob] { knob.updateValue(); };

    // These are design-size coordinates counted from the background's top left corner, not from
    // the window's. resized() multiplies them by the scale.
    knob.knobX = (float) place.x;
    knob.knobY = (float) place.y;
    knob.labelX = place.valueText.getX();
    knob.labelY = place.valueText.getY();
    knob.labelWidth = place.valueText.getWidth();
    knob.labelHeight = place.valueText.getHeight();
}

// Prepares one of the three mode pictures as a button. modeIndex must be a Mode index, since it
// picks the item in the mode box as well as the slot in buttonPositions.
void Vendrake3AudioProcessorEditor::setUpModeButton (customBtn1& helper, int modeIndex, const juce::Image& on,
                                                     const juce::Image& off, const juce::String& hint, juce::Point<int> position)
{
    helper.onImage = on;
    helper.offImage = off;
    helper.button.setImage (helper.onImage, false);
    helper.button.setOffImage (helper.offImage, false);
    helper.setToolTip (hint, &hintLabel, "On", "Off");
    helper.button.onClick = [this, modeIndex]
    {
        // A click goes through the mode box instead of setting the parameter directly, so the
        // box's attachment updates the parameter and onChange runs modeChanged, just as if the
        // user had chosen the item. For combo, index 2 gives item id 3. Clicking the mode that is
        // already selected changes nothing and sends no notification.
        auto& box = modeBox.comboBox;
        box.setSelectedId (box.getItemId (modeIndex), juce::sendNotification);
    };
    background.addAndMakeVisible (helper.button);
    buttonPositions[(size_t) modeIndex] = position;
}

void Vendrake3AudioProcessorEditor::setUpMainArea()
{
    using namespace BinaryData;
    auto& state = processorRef.valueTreeState;

    setUpImageKnob (inputGainKnob, ParamIDs::InputGain_ID, "In Gain", "Input Gain", 1,
                    { loadPicture (knob_input_gain_classic_png, knob_input_gain_classic_pngSize),
                      loadPicture (knob_input_gain_passive_png, knob_input_gain_passive_pngSize),
                      loadPicture (knob_input_gain_combo_png, knob_input_gain_combo_pngSize) },
                    loadPicture (knob_input_gain_base_png, knob_input_gain_base_pngSize), EditorDesign::inputGainKnob);

    setUpImageKnob (boostKnob, ParamIDs::Boost_ID, "Boost", "Boost Amount", 1,
                    { loadPicture (knob_boost_classic_png, knob_boost_classic_pngSize),
                      loadPicture (knob_boost_passive_png, knob_boost_passive_pngSize),
                      loadPicture (knob_boost_combo_png, knob_boost_combo_pngSize) },
                    loadPicture (knob_boost_base_png, knob_boost_base_pngSize), EditorDesign::boostKnob);

    setUpImageKnob (frequencyKnob, ParamIDs::Frequency_ID, "Frequency", "Boost Frequency", 0,
                    { loadPicture (knob_frequency_classic_png, knob_frequency_classic_pngSize),
                      loadPicture (knob_frequency_passive_png, knob_frequency_passive_pngSize),
                      loadPicture (knob_frequency_combo_png, knob_frequency_combo_pngSize) },
                    loadPicture (knob_frequency_base_png, knob_frequency_base_pngSize), EditorDesign::frequencyKnob);

    auto& modes = modeBox.comboBox;
    // The choices must be in the box before the attachment is created below, or its first update
    // would find no item to select.
    addChoicesOf (ParamIDs::Mode_ID, modes);

    modeBox.setToolTip (" --- Mode", &hintLabel);
    modeBox.attachment = std::make_unique<ComboBoxAttachment> (state, ParamIDs::Mode_ID, modes);
    // The attachment has already selected the current mode, and no handler was set at that moment.
    // That is why the button states are set by hand on the next line; from then on modeChanged
    // reacts to changes.
    modes.onChange = [this] { modeChanged(); };
    setModeButtonStates (modes.getSelectedItemIndex());

    setUpModeButton (classicButton, (int) Mode::classic, loadPicture (button_classic_on_png, button_classic_on_pngSize),
                     loadPicture (button_classic_off_png, button_classic_off_pngSize),
                     "Set to Classic Mode (Resonant High Pass Filter)", EditorDesign::modeButtons[0].getPosition());
    setUpModeButton (passiveButton, (int) Mode::passive, loadPicture (button_passive_on_png, button_passive_on_pngSize),
                     loadPicture (button_passive_off_png, button_passive_off_pngSize),
                     "Set to Passive Mode (Simultaneous Boost and Cut)", EditorDesign::modeButtons[1].getPosition());
    setUpModeButton (comboButton, (int) Mode::combo, loadPicture (button_combo_on_png, button_combo_on_pngSize),
                     loadPicture (button_combo_off_png, button_combo_off_pngSize),
                     "Set to Combo Mode (Passive with High Pass Filter)", EditorDesign::modeButtons[2].getPosition());

    // Not built with setUpModeButton, because this button toggles a parameter of its own through
    // an attachment and does not select an item of the mode box.
    analogButton.onImage = loadPicture (button_analog_on_png, button_analog_on_pngSize);
    analogButton.offImage = loadPicture (button_analog_off_png, button_analog_off_pngSize);
    analogButton.button.setImage (analogButton.onImage, false);
    analogButton.button.setOffImage (analogButton.offImage, false);
    analogButton.button.setClickingTogglesState (true);
    analogButton.button.setLookAndFeel (&analogButton.lookAndFeel);
    background.addAndMakeVisible (analogButton.button);
    analogButton.attachment = std::make_unique<ButtonAttachment> (state, ParamIDs::Analog_ID, analogButton.button);
    analogButton.setToolTip ("Analog Mode", &hintLabel, "On", "Off");
    analogButton.button.onClick = [this] { analogButton.updateValue(); };
    // Slot 3 follows the three mode buttons. resized() lists the buttons in the same order, so a
    // slot must not be moved on one side alone.
    buttonPositions[3] = EditorDesign::analogButton.getPosition();
}

void Vendrake3AudioProcessorEditor::setUpAboutScreen()
{
    aboutScreen.setTitle ("Vendrake 3");
    aboutScreen.setLookAndFeel (&aboutLookAndFeel);
    // Joins the version and the plugin format, so a VST3 build shows its version number followed
    // by " - VST3".
    versionString = juce::String (JucePlugin_VersionString) + " - " + juce::AudioProcessor::getWrapperTypeDescription (processorRef.wrapperType);
    aboutScreen.setVersion (versionString);
    webLink = VENDRAKE3_WEB_LINK;
    aboutScreen.setWebLink (juce::URL (webLink));
    manualPath = PlatformFolders::manualFile().getFullPathName();
    aboutScreen.setManualPath (manualPath);
    // Added hidden; the info button's toggle state decides when it is visible.
    addChildComponent (aboutScreen);
}

void Vendrake3AudioProcessorEditor::setUpPresetBar()
{
    presetFolderPath = PresetFiles::getPresetFolder().getFullPathName();
    presetManager.acceptedPluginIds.push_back (PresetFiles::pluginId);
    presetManager.setLookAndFeel (&panelLookAndFeel);
    presetManager.setPresetFolder (presetFolderPath);
    // The name is selected before the editor registers as a listener, so a callback made during
    // this selection does not reach the editor. Swapping the two lines could treat reopening the
    // window like the user picking a preset.
    presetManager.selectPresetByName (processorRef.lastPresetName);
    presetManager.addListener (this);
    presetManager.hintLabel = &hintLabel;
    addAndMakeVisible (presetManager);
}

void Vendrake3AudioProcessorEditor::setUpNotes()
{
    notesTitleLabel.setLookAndFeel (&panelLookAndFeel);
    // One click starts editing. The last false means that losing the focus keeps the typed text
    // instead of discarding it.
    notesTitleLabel.setEditable (true, false, false);
    notesTitleLabel.setTooltip ("Plugin Notes");
    // Filled without a notification, so showing the stored title does not count as an edit. Edits
    // are written to the processor as they happen, which lets a later save include them even after
    // the editor has closed.
    notesTitleLabel.setText (processorRef.notesTitle, juce::dontSendNotification);
    notesTitleLabel.onTextChange = [this] { processorRef.notesTitle = notesTitleLabel.getText(); };
    notesTitleLabel.setJustificationType (juce::Justification::centred);

    notesEditor.setLookAndFeel (&panelLookAndFeel);
    notesEditor.setMultiLine (true, true);
    notesEditor.setReturnKeyStartsNewLine (true);
    notesEditor.setText (processorRef.notesText, false);
    notesEditor.onTextChange = [this] { processorRef.notesText = notesEditor.getText(); };

    // y grows downwards, so the closed triangle, with its tip at y = 40 below its base, points
    // down, and the open one, with its tip at y = 0, points up. Both have the proportions 3:2
    // although their sizes differ.
    juce::Path closed, open;
    closed.addTriangle (0.0f, 0.0f, 60.0f, 0.0f, 30.0f, 40.0f);
    open.addTriangle (60.0f, 0.0f, 120.0f, 80.0f, 0.0f, 80.0f);
    notesButton.setPath (closed, open);
    notesButton.pathMargin = 0.25f;
    notesButton.setTooltip ("Show Description Text Editor");
    notesButton.setLookAndFeel (&panelLookAndFeel);
    notesButton.setClickingTogglesState (true);
    notesButton.onClick = [this] { showNotes(); };
}

void Vendrake3AudioProcessorEditor::setUpSize()
{
    scale = 1.0f;
    designWidth = (float) backgroundImage.getWidth();
    designHeight = (float) (backgroundImage.getHeight() + topBarImage.getHeight() + bottomBarImage.getHeight());

    // A picture that failed to decode would leave the design size without its dimensions.
    if (! backgroundImage.isValid() || ! topBarImage.isValid() || ! bottomBarImage.isValid())
    {
        designWidth = (float) fallbackDesignWidth;
        designHeight = (float) fallbackDesignHeight;
    }

    aspectRatio = designWidth / designHeight;
    // The heights follow from the widths, so default and minimum keep the pictures' proportions.
    // With the minimum of 500 x 350.41 the default comes to 650 x 455.53, which setSize receives
    // as 650 x 455.
    defaultWidth = 650.0f;
    defaultHeight = 650.0f / aspectRatio;
    minimumWidth = 500.0f;
    minimumHeight = 500.0f / aspectRatio;

    // Read before anything sizes the window, because resized() writes the current size into these
    // same two values and would overwrite what was saved.
    const auto storedWidth = processorRef.editorWidth.load();
    const auto storedHeight = processorRef.editorHeight.load();

    // The window takes whole-pixel sizes, so the stored size is checked against the same
    // whole-pixel limits that the resizer keeps to: a window dragged to its smallest size
    // (500 x 350, below the exact 350.41) reopens at that size.
    const auto minWidth = (int) minimumWidth, minHeight = (int) minimumHeight;
    // The upper limit is the design size itself, so the pictures are scaled down but not enlarged
    // beyond their own pixels.
    const auto maxWidth = (int) designWidth, maxHeight = (int) designHeight;

    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    getConstrainer()->setFixedAspectRatio (aspectRatio);

    // Both sides must lie within the limits, otherwise neither is used. A stored 0 x 0, from
    // before any editor was opened, fails the first test and gives the default size.
    const auto storedFits = minWidth <= storedWidth && storedWidth <= maxWidth
                         && minHeight <= storedHeight && storedHeight <= maxHeight;

    if (storedFits)
        setSize (storedWidth, storedHeight);
    else
        setSize ((int) defaultWidth, (int) defaultHeight);
}

//==============================================================================
void Vendrake3AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

    // Taken from the width, while resized() takes it from the height. With whole-pixel sizes the
    // two differ slightly: at 500 x 350 the height ratio is about 0.1 percent smaller.
    scale = (float) getWidth() / designWidth;

    g.setColour (juce::Colours::black);
    const auto band = barHeight * scale;
    // These bands lie behind the top and bottom bars, which are children and are painted
    // afterwards.
    g.fillRect (0.0f, 0.0f, (float) getWidth(), band);
    g.fillRect (0.0f, (float) getHeight() - band, (float) getWidth(), band);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
}

void Vendrake3AudioProcessorEditor::resized()
{
    // The height decides the scale because the three strips are stacked and have to fit into it
    // together.
    scale = (float) getHeight() / designHeight;
    const auto s = (double) scale;
    const auto width = getWidth();

    // Each strip starts at the bottom of the one above, so cutting the heights leaves no gaps
    // between them. The lost fractions add up below the bottom bar, where the black from paint()
    // shows.
    topBar.setBounds (0, 0, width, truncated (topBarImage.getHeight() * s));
    background.setBounds (0, topBar.getBottom(), width, truncated (backgroundImage.getHeight() * s));
    bottomBar.setBounds (0, background.getBottom(), width, truncated (bottomBarImage.getHeight() * s));

    const auto T = topBar.getHeight();
    const auto B = bottomBar.getHeight();
    const auto W = bottomBar.getWidth();
    // A fifth of the bar is left free above and below the controls, and the rest is the side of
    // the square buttons. A bar of 28 pixels gives a margin of 5 (from 5.6) and a size of 18.
    const auto margin = truncated (T * 0.2);
    const auto size = truncated (T - 2.0 * margin);

    tooltipWindow.setBounds (truncated (100.0 * s), 0, truncated (W - 200.0 * s), truncated (B * 0.8));
    panelLookAndFeel.tooltipHeight = tooltipWindow.getHeight();

    // Centres a label of 80 percent of the bar's height: a bar of 30 pixels gives an inset of 3
    // and a height of 24. The same inset is used at the left and right ends.
    const auto m = (B - 0.8 * B) * 0.5;
    hintLabel.setBounds (truncated (m), truncated (m), truncated (W - 2.0 * m), truncated (B * 0.8));

    // Top bar, right to left.
    powerButton.button.setBounds (width - (margin + size), margin, size, size);
    mixKnob.slider.setBounds (powerButton.button.getX() - (margin + size), margin, size, size);

    const auto w145 = truncated (s * 145.0);
    mixKnob.valueLabel.setBounds (mixKnob.slider.getX() - (w145 + margin), margin, w145, size);
    // The text box is as wide as the whole slider, which leaves no room for a track, so the
    // control looks like a plain value text.
    mixKnob.valueLabel.setTextBoxStyle (juce::Slider::TextBoxLeft, false, w145, truncated (size * 0.8));
    channelBox.comboBox.setBounds (mixKnob.valueLabel.getX() - (w145 + margin), margin - 1, w145, truncated (1.1 * size));

    // Top bar, left to right.
    presetManager.setBounds (margin, margin, truncated (10.0 * T), size);
    resetButton.button.setBounds (presetManager.getRight() + margin, margin, size, size);
    undoButton.button.setBounds (resetButton.button.getRight() + margin, margin, size, size);
    redoButton.button.setBounds (undoButton.button.getRight() + margin, margin, size, size);
    infoButton.button.setBounds (redoButton.button.getRight() + margin, margin, size, size);

    // The notes widgets are laid out although the window does not show them.
    const auto x0 = infoButton.button.getRight() + margin;
    // The title takes what remains between the two rows, so it can be placed only after the info
    // button on its left and the channel box on its right.
    notesTitleLabel.setBounds (x0, margin, channelBox.comboBox.getX() - (x0 + margin), size);
    notesTitleLabel.setFont (juce::Font ((float) size));
    notesButton.setBounds (truncated (notesTitleLabel.getRight() - 1.1 * size), margin, size, size);
    notesEditor.setBounds (x0, T, width - x0, notesTitleLabel.getWidth());
    notesEditor.applyFontToAllText (juce::Font ((float) size * 0.7f));
    notesEditor.setIndents (truncated (size * 0.7), truncated (size * 0.7));

    // Starts below the top bar, so the info button stays uncovered and can close the screen again.
    // The same height is kept free at the bottom.
    aboutScreen.setBounds (0, T, width, truncated (getHeight() - 2.0 * T));

    // A generic lambda, so it accepts helpers of different types. Knobs are rounded to the nearest
    // pixel while their labels are truncated, so the two can shift by a pixel relative to each
    // other as the window is resized.
    auto placeKnob = [s] (auto& knob)
    {
        knob.slider.setBounds (juce::roundToInt (knob.knobX * s), juce::roundToInt (knob.knobY * s),
                               juce::roundToInt (knob.knobSize * s), juce::roundToInt (knob.knobSize * s));
        const auto labelWidth = truncated (knob.labelWidth * s);
        knob.valueLabel.setBounds (truncated (knob.labelX * s), truncated (knob.labelY * s), labelWidth, truncated (knob.labelHeight * s));
        knob.valueLabel.setTextBoxStyle (juce::Slider::TextBoxLeft, false, labelWidth, truncated (knob.labelHeight * s * 0.8));
    };

    placeKnob (inputGainKnob);
    placeKnob (boostKnob);
    placeKnob (frequencyKnob);

    // The sizes inside the look-and-feels do not follow the component bounds by themselves, so
    // they are scaled here: at half size the track width of 17 becomes 8.5.
    mainLookAndFeel.outlineCornerSize = 15.0f * scale;
    mainLookAndFeel.trackWidth = 17.0f * scale;
    mainLookAndFeel.outlineWidth = 3.0f * scale;
    mainLookAndFeel.thumbSize = 15.0f * scale;
    panelLookAndFeel.outlineCornerSize = 15.0f * scale;

    const auto& box = EditorDesign::modeBox;
    modeBox.comboBox.setBounds (roundHalfUp (box.getX() * s), roundHalfUp (box.getY() * s),
                                roundHalfUp (box.getWidth() * s), roundHalfUp (box.getHeight() * s));

    // The order must match the slots of buttonPositions: the three modes by index, then analog.
    customBtn1* const pictureButtons[] = { &classicButton, &passiveButton, &comboButton, &analogButton };

    for (size_t i = 0; i < std::size (pictureButtons); ++i)
    {
        // The "on" picture gives the size for both states, so the "off" picture should have the
        // same dimensions.
        const auto& picture = pictureButtons[i]->onImage;
        pictureButtons[i]->button.setBounds (truncated (buttonPositions[i].x * s), truncated (buttonPositions[i].y * s),
                                             truncated (picture.getWidth() * s), truncated (picture.getHeight() * s));
    }

    // The well supplies just the width. The meters sit at the right edge of the background and
    // span its full height, in the background's own coordinates.
    const auto meterWidth = truncated (EditorDesign::meterWell.getWidth() * s);
    peakMeter.setBounds (background.getWidth() - meterWidth, 0, meterWidth, background.getHeight());
    rmsMeter.setBounds (background.getWidth() - meterWidth, 0, meterWidth, background.getHeight());

    // Stores the size in the processor, where it outlives the editor: the next editor reads it in
    // setUpSize, and getSessionValues puts it into the host's state. Each resize passes here,
    // including one made by resizeActiveEditor.
    processorRef.editorWidth = getWidth();
    processorRef.editorHeight = getHeight();
}
