// The editor's helper structures: hinted buttons, the base slider and combo box, and the image and
// vector knobs, each pairing a toolkit widget with its hint texts.

#include "PluginEditor.h"

namespace
{
    /** Shows the hint line with the text the helper writes, on enter; hides it on exit. */
    template <typename Widget, typename Write>
    void installHoverHooks (Widget& widget, juce::Label*& hintLabel, Write write)
    {
        // The capture refers to the caller's pointer itself, not to a copy, so each hover sees its
        // current value. It must therefore be a member that lives as long as the widget's hooks,
        // never a local variable or a parameter.
        widget.onMouseEnter = [&hintLabel, write]
        {
            if (hintLabel != nullptr)
            {
                write();
                hintLabel->setVisible (true);
            }
        };

        widget.onMouseExit = [&hintLabel]
        {
            if (hintLabel != nullptr)
                hintLabel->setVisible (false);
        };
    }

    /** The colours of the two button helpers' look-and-feels, from one base colour. */
    void setHelperButtonColours (MyLookAndFeelV2& lookAndFeel, bool dimNormal)
    {
        // Brightness is limited to 1, which the base colour already has through its full blue
        // channel, so c stays practically the base colour. Its saturation is (255 - 128) / 255,
        // about 0.5, so e looks almost the same; d is much paler and f is white.
        const auto c = juce::Colour (0xff8480ff).withBrightness (2.0f);
        const auto d = c.withSaturation (0.2f);
        const auto e = c.withSaturation (0.5f);
        const auto f = c.withSaturation (0.0f);

        // Only the normal, switched-off state is dimmed: 0x4c is 76 of 255, about 30 % opacity.
        // The cast selects the 8-bit overload, as a plain int would be ambiguous between that and
        // the float one.
        lookAndFeel.setColour (MyLookAndFeel::vectorButtonColourId, dimNormal ? d.withAlpha ((juce::uint8) 0x4c) : d);
        lookAndFeel.setColour (MyLookAndFeel::vectorButtonOverColourId, e);
        lookAndFeel.setColour (MyLookAndFeel::vectorButtonDownColourId, f);
        lookAndFeel.setColour (MyLookAndFeel::vectorButtonOnColourId, c);
        lookAndFeel.setColour (MyLookAndFeel::vectorButtonOnOverColourId, e.brighter (1.0f));
        lookAndFeel.setColour (MyLookAndFeel::vectorButtonOnDownColourId, d);
    }

    // Shared by the image and vector knobs so that both respond alike. A full sweep takes a 250
    // pixel drag, and a double-click or an Alt-click returns to 0.0 in the slider's own units.
    void configureKnobSlider (MySlider& slider)
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        slider.dragSensitivity = 250;
        slider.setMouseDragSensitivity (250);
        slider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
        // The slider is drawn from a cached image, so a change to its look-and-feel's fields shows
        // only after a repaint.
        slider.setBufferedToImage (true);
    }
}

//==============================================================================
template <typename ButtonType>
HintedButton<ButtonType>::HintedButton (bool dimNormal)
{
    // This only colours the look-and-feel; attaching it to the button is left to the owner.
    setHelperButtonColours (lookAndFeel, dimNormal);
    button.setBufferedToImage (true);
}

template <typename ButtonType>
HintedButton<ButtonType>::~HintedButton()
{
    // The button may still point at this look-and-feel, which goes first.
    if (&button.getLookAndFeel() == &lookAndFeel)
        button.setLookAndFeel (nullptr);
}

template <typename ButtonType>
void HintedButton<ButtonType>::setToolTip (juce::String displayName, juce::Label* hint, juce::String on, juce::String off)
{
    // The texts are stored before the hooks are installed, and the hooks capture this, so the
    // helper must not move in memory afterwards. A null hint is allowed and makes hovering do
    // nothing.
    name = displayName;
    hintLabel = hint;
    onText = on;
    offText = off;
    installHoverHooks (button, hintLabel, [this] { updateValue(); });
}

template <typename ButtonType>
void HintedButton<ButtonType>::updateValue()
{
    // The state is read at the time of the call, so a change under a resting pointer needs another
    // call, as modeChanged() makes.
    if (hintLabel != nullptr)
        hintLabel->setText (name + ": " + (button.getToggleState() ? onText : offText), juce::dontSendNotification);
}

// The template's members are defined in this source file, so other sources can link only against
// the types instantiated here; a new button type needs its own line.
template struct HintedButton<MyPNGButton>;
template struct HintedButton<MyVectorButton>;

void baseSlider::setToolTip (juce::String displayName, juce::Label* hint)
{
    name = displayName;
    hintLabel = hint;
    installHoverHooks (slider, hintLabel, [this] { updateValue(); });
    // The read-out gets the same hooks as the slider, so the hint also appears over the number.
    installHoverHooks (valueLabel, hintLabel, [this] { updateValue(); });
}

void baseSlider::updateValue()
{
    if (hintLabel == nullptr)
        return;

    const auto value = slider.getValue();
    // Zero decimals needs its own branch because juce::String treats 0 places as "as many as
    // needed": 439.6 would print as 439.6 instead of 440.
    const auto number = decimals == 0 ? juce::String (juce::roundToInt (value)) : juce::String (value, decimals);
    hintLabel->setText (name + ": " + number + " " + slider.getTextValueSuffix(), juce::dontSendNotification);
}

void baseCombo::setToolTip (juce::String displayName, juce::Label* hint)
{
    name = displayName;
    hintLabel = hint;
    installHoverHooks (comboBox, hintLabel, [this]
    {
        // No null check is needed here, since the enter hook tests hintLabel before calling this.
        hintLabel->setText (name + ": " + comboBox.getText(), juce::dontSendNotification);
    });
}

juce::Path createKnobPointerPath()
{
    juce::Path path;
    path.setUsingNonZeroWinding (true);
    // One closed outline, symmetrical about x = 0: a square of about 85 units with a slot 6 wide
    // and some 31 deep, open on the side nearest the origin. The origin lies outside the shape,
    // about 80 units from that side.
    path.startNewSubPath (-42.5466f, 79.5167f);
    path.lineTo (-3.0f, 79.6200f);
    path.lineTo (-3.0f, 111.0652f);
    path.lineTo (3.0f, 111.0652f);
    path.lineTo (3.0f, 79.6200f);
    path.lineTo (42.5466f, 79.5167f);
    path.lineTo (42.5466f, 164.6099f);
    path.lineTo (-42.5466f, 164.6099f);
    path.closeSubPath();
    return path;
}

template <typename KnobLookAndFeel>
ImageKnob<KnobLookAndFeel>::ImageKnob()
{
    lookAndFeel.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    configureKnobSlider (slider);
    lookAndFeel.pointerPath = createKnobPointerPath();
}

template <typename KnobLookAndFeel>
ImageKnob<KnobLookAndFeel>::~ImageKnob()
{
    // getLookAndFeel() falls back to an inherited one when none is set, so the comparison detaches
    // only a slider that really uses this member.
    if (&slider.getLookAndFeel() == &lookAndFeel)
        slider.setLookAndFeel (nullptr);
}

template struct ImageKnob<MyKnobLnFSwipe>;
template struct ImageKnob<MyKnobLnFSwipeCenter>;

cutormKnobVector1::cutormKnobVector1()
{
    // Unlike ImageKnob, this knob sets no pointer path, but it has a caption label to prepare.
    lookAndFeel.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    caption.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    caption.setJustificationType (juce::Justification::centred);
    configureKnobSlider (slider);
}

