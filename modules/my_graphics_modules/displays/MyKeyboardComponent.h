#pragma once

/**
    JUCE's on-screen keyboard with the toolkit's key drawing: white keys show their hover and
    pressed overlays only below the black keys, inset by 3 pixels, and carry no note names;
    black keys are inset by 2 pixels, and a held black key shows its plain colour.
*/
class MyKeyboardComponent : public juce::MidiKeyboardComponent
{
public:
    MyKeyboardComponent (juce::MidiKeyboardState& keyboardState, Orientation keyboardOrientation);

    void drawWhiteNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour noteFillColour) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyKeyboardComponent)
};
