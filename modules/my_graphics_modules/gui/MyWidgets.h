#pragma once

/*
    Small widgets with hover hooks.

    The interactive widgets carry two public hooks, onMouseEnter and onMouseExit, that the owner
    may assign at any time (the toolkit never assigns them). Each hook, when set, runs before the
    widget's base-class enter or exit handling; an empty hook is skipped. Message thread only.
*/

//==============================================================================
/**
    A button drawn as a filled vector path, one path per toggle state, in the look-and-feel's
    vector-button colours. It draws no text and no background.

    Call setBounds on a MyVectorButton (not through a Component pointer) so its paths are refitted.
*/
class MyVectorButton : public juce::TextButton
{
public:
    MyVectorButton() = default;

    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

    juce::Path offPath;
    juce::Path onPath;

    /** Free border kept around the paths by setBounds: a fraction of the width (left and right)
        and of the height (top and bottom). */
    float pathMargin = 0.15f;

    /** Stores the paths; an "on" path without drawing segments means the off path is used for
        both states. Neither rescales nor repaints. */
    void setPath (juce::Path off, juce::Path on);

    /** Hides juce::Component::setBounds: sets the bounds, then fits both paths, proportions kept
        and centred, inside the margins. Refitting starts from the paths' current bounds, so the
        same size twice leaves them where they are. */
    void setBounds (int x, int y, int width, int height);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyVectorButton)
};

//==============================================================================
/** A button drawn from an image for each toggle state. */
class MyPNGButton : public juce::Button
{
public:
    MyPNGButton();

    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

    bool fitToBounds = true;        // false: draw the image at its pixel size, centred
    bool keepProportions = true;    // with fitToBounds: keep the image's aspect ratio

    juce::Image onImage;
    juce::Image offImage;

    /** Stores the image shown while toggled on (shared, not copied); a valid image also gives
        the button its pixel size at its current position. The flag has no effect. */
    void setImage (const juce::Image& image, bool);

    /** The same for the image shown while toggled off. */
    void setOffImage (const juce::Image& image, bool);

    /** Where the image of the given pixel size is drawn in a button of the given size. */
    juce::Rectangle<int> getImageArea (int imageWidth, int imageHeight, int buttonWidth, int buttonHeight) const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void storeImage (juce::Image& target, const juce::Image& image);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyPNGButton)
};

//==============================================================================
/**
    A slider with a fine mode while Shift is held (four times the drag distance, a quarter of the
    wheel step) and its own value text with a fixed number of decimals.
*/
class MySlider : public juce::Slider
{
public:
    MySlider() = default;

    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

    /** Pixels of mouse travel for the full range in the normal mode; the fine mode uses four
        times as many. Set it together with setMouseDragSensitivity. */
    int dragSensitivity = 250;

    /** Decimals of the value text; 0 or less gives a whole number. */
    int numDecimals = 7;

    /** The drag in progress runs in the fine mode. Not cleared on mouse-up. */
    bool fineDragActive = false;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** The value with numDecimals decimals (never in exponent form), then the text-value suffix.
        The slider's own decimal-places setting and textFromValueFunction are not used. */
    juce::String getTextFromValue (double value) override;

    /** A decimal number, optionally followed by the suffix (with or without its blank, in any
        case). Any other text gives the current value, so a typed text that is no number leaves
        the value as it was and the text box shows it again. valueFromTextFunction is not used. */
    double getValueFromText (const juce::String& text) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MySlider)
};

//==============================================================================
/** A MySlider that shows only its text box: the value read-out under a knob. Drags on it are
    ignored and it paints nothing itself.

    A click opens the text box with the whole value selected, so typing replaces it; a
    double-click keeps it selected (the second click would otherwise put the caret into the
    text, and the typing would be added to the old value). */
class MySliderLabel : public MySlider
{
public:
    MySliderLabel();
    ~MySliderLabel() override;

    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override;

private:
    struct SelectAllOnDoubleClick final : public juce::MouseListener
    {
        void mouseDoubleClick (const juce::MouseEvent&) override;
    };

    /** The slider's text box, which the slider rebuilds whenever its look changes. */
    juce::Label* findTextBox() const;

    SelectAllOnDoubleClick selectAllOnDoubleClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MySliderLabel)
};

//==============================================================================
class MyComboBox : public juce::ComboBox
{
public:
    MyComboBox();

    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyComboBox)
};

//==============================================================================
/** A filled rounded panel with an outline inset by its own thickness. */
class MyRoundedRectangle : public juce::Component
{
public:
    MyRoundedRectangle() = default;

    juce::Colour outlineColour { 0xffffffff };
    juce::Colour fillColour { 0xff000000 };
    float cornerSize = 12.0f;
    float outlineThickness = 3.0f;     // outline width, also its inset

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyRoundedRectangle)
};
