// The editor's actions: mode switching, reset, the notes panel and the preset bar's load and save.

#include "PluginEditor.h"
#include "PlatformFolders.h"
#include "PresetFiles.h"

// An index that matches none of the three modes switches all three buttons off. The states are set
// without notification, so lighting a button here never counts as a click that would ask for
// another mode change.
void Vendrake3AudioProcessorEditor::setModeButtonStates (int modeIndex)
{
    classicButton.button.setToggleState (modeIndex == (int) Mode::classic, juce::dontSendNotification);
    passiveButton.button.setToggleState (modeIndex == (int) Mode::passive, juce::dontSendNotification);
    comboButton.button.setToggleState (modeIndex == (int) Mode::combo, juce::dontSendNotification);
}

// The chosen set subscripts both knobImages and valueTextLooks, so the order of those arrays has
// to follow the values of Mode.
void Vendrake3AudioProcessorEditor::showModePictures (int modeIndex)
{
    // Any index that is not Classic's or Passive's shows the Combo pictures.
    const auto set = (int) (modeIndex == (int) Mode::classic ? Mode::classic : modeIndex == (int) Mode::passive ? Mode::passive : Mode::combo);
    MyLookAndFeel* const valueTextLooks[] = { &classicLabelLookAndFeel, &passiveLabelLookAndFeel, &comboLabelLookAndFeel };

    frequencyKnob.lookAndFeel.knobImage = frequencyKnob.knobImages[(size_t) set];
    // The size comes from picture 0 whichever set is shown, so a mode change never alters it.
    frequencyKnob.knobSize = (float) frequencyKnob.knobImages[0].getWidth();
    boostKnob.lookAndFeel.knobImage = boostKnob.knobImages[(size_t) set];
    boostKnob.knobSize = (float) boostKnob.knobImages[0].getWidth();
    inputGainKnob.lookAndFeel.knobImage = inputGainKnob.knobImages[(size_t) set];
    inputGainKnob.knobSize = (float) inputGainKnob.knobImages[0].getWidth();

    frequencyKnob.valueLabel.setLookAndFeel (valueTextLooks[set]);
    boostKnob.valueLabel.setLookAndFeel (valueTextLooks[set]);
    inputGainKnob.valueLabel.setLookAndFeel (valueTextLooks[set]);
}

void Vendrake3AudioProcessorEditor::modeChanged()
{
    // The index is -1 while nothing is selected; then no button is lit, yet the Combo pictures
    // appear.
    const auto index = modeBox.comboBox.getSelectedItemIndex();

    setModeButtonStates (index);
    showModePictures (index);

    // The mode changes after the click that asked for it (the box notifies asynchronously), so
    // the hint of the button under the pointer is written again with its new state.
    for (auto* modeButton : { &classicButton, &passiveButton, &comboButton })
        if (modeButton->button.isOver())
            modeButton->updateValue();

    // Assigning a new knobImage does not invalidate the slider, so without these calls the old
    // mode's picture could stay on screen.
    frequencyKnob.slider.repaint();
    boostKnob.slider.repaint();
    inputGainKnob.slider.repaint();
}

void Vendrake3AudioProcessorEditor::resetAllParameters()
{
    undoSteps.perform ([this]
    {
        // Default values are already normalised to 0..1, which is what setValueNotifyingHost
        // takes, so no conversion is needed.
        for (auto* parameter : processorRef.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
    });
}

void Vendrake3AudioProcessorEditor::showNotes()
{
    // The button's toggle state decides, so it must have changed before this is called.
    notesEditor.setVisible (notesButton.getToggleState());

    if (notesEditor.isVisible())
    {
        // The window does not place the notes; focus can only go to a widget on screen.
        if (notesEditor.isShowing())
            notesEditor.grabKeyboardFocus();

        // This follows the focus call because a text editor may select its text on gaining focus;
        // with the selection cleared and the caret at the end, typing appends instead of replacing
        // the notes.
        notesEditor.setHighlightedRegion ({});
        notesEditor.moveCaretToEnd();
    }
}

//==============================================================================
void Vendrake3AudioProcessorEditor::PresetChanged (MyPresetManager* manager)
{
    if (manager != &presetManager)
        return;

    const auto id = presetManager.presetBox.getSelectedId();

    // Ids count from 1 and 0 means no selection: with 5 files, ids 1 to 5 pick entries 0 to 4. The
    // box must therefore list the files in the order of presetFiles.
    if (id < 1 || id > (int) presetManager.presetFiles.size())
        return;

    const auto file = presetManager.presetFiles[(size_t) id - 1];

    // An unreadable file gives null, and the parameters stay as they are. The lambda holds xml by
    // reference, so it has to run before this statement ends.
    if (const auto xml = PresetFiles::readPresetFile (file))
        undoSteps.perform ([this, &xml] { PresetFiles::loadIntoParameters (processorRef.valueTreeState, *xml); });

    processorRef.lastPresetName = presetManager.presetBox.getText();

    if (! curveOverlay.filters.empty())
        curveOverlay.updateCurve();

    // Starting a running timer again would restart its countdown; 33 ms gives about 30 ticks a
    // second.
    if (! curveOverlay.isTimerRunning())
        curveOverlay.startTimer (33);

    curveOverlay.needsUpdate = true;
}

void Vendrake3AudioProcessorEditor::PresetSaved (MyPresetManager* manager)
{
    if (manager != &presetManager)
        return;

    auto& state = processorRef.valueTreeState;

    if (presetManager.saveAsDefault)
    {
        const auto xml = PresetFiles::createPresetXml (state);
        const auto file = juce::File (presetManager.presetFolder).getChildFile (PresetFiles::defaultPresetFileName);

        if (xml != nullptr)
        {
            PresetFiles::writePresetXml (*xml, file);
            // The state just written is also applied back to the parameters, inside an undo step
            // of its own.
            undoSteps.perform ([&state, &xml] { PresetFiles::applyWithoutGestures (state, *xml); });
        }

        // Saving as default ends here, so no file is written under the name in the label.
        return;
    }

    const auto file = presetManager.getPresetFileForName (presetManager.presetNameLabel.getText());

    // An empty File means there is no target for the name, and nothing is saved.
    if (file != juce::File())
        PresetFiles::writePreset (state, file);
}
