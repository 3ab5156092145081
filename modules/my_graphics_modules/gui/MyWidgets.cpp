/*
 * Implements the drawing, hover and input behaviour of the small widgets. Hover events go through
 * one helper that runs the owner's hook if there is one. The buttons pick a path or an image by
 * toggle state when they paint, with the path geometry prepared beforehand in setBounds. The
 * slider adjusts drags, wheel steps and text conversion before or instead of the JUCE handling,
 * and its label variant strips it down to the text box, whose editor it has to hook again each
 * time the box is rebuilt.
 */
namespace MyWidgetsHelpers
{
    void callHook (const std::function<void()>& hook)
    {
        // Calling an empty std::function throws, hence the test.
        if (hook != nullptr)
            hook();
    }
}

//==============================================================================
void MyVectorButton::setPath (juce::Path off, juce::Path on)
{
    offPath = std::move (off);
    // Reads offPath after the line above has filled it, so an empty "on" path copies the new
    // shape, not the previous one.
    onPath = on.isEmpty() ? offPath : std::move (on);
}

void MyVectorButton::setBounds (int x, int y, int width, int height)
{
    juce::Component::setBounds (x, y, width, height);

    // The margin is cut to whole pixels: 20 wide with a margin of 0.2 leaves 4 on each side and a
    // target 12 wide.
    const auto mx = (int) ((float) width * pathMargin);
    const auto my = (int) ((float) height * pathMargin);
    const juce::Rectangle<float> target ((float) mx, (float) my,
                                         (float) (width - 2 * mx), (float) (height - 2 * my));

    // Each path is fitted by its own bounds, so the two may come in different scales and
    // positions.
    for (auto* path : { &offPath, &onPath })
        path->applyTransform (path->getTransformToScaleToFit (target, true, juce::Justification::centred));
}

void MyVectorButton::mouseEnter (const juce::MouseEvent& e)
{
    MyWidgetsHelpers::callHook (onMouseEnter);
    // Button tracks here whether the mouse is over it, which gives paintButton its highlighted
    // flag.
    juce::Button::mouseEnter (e);
}

void MyVectorButton::mouseExit (const juce::MouseEvent& e)
{
    MyWidgetsHelpers::callHook (onMouseExit);
    juce::Button::mouseExit (e);
}

void MyVectorButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto enabled = isEnabled();
    const auto on = getToggleState();

    // A disabled button ignores hover and press but still shows its toggle state.
    g.setColour (findColour (MyLookAndFeel::getVectorButtonColourId (enabled && shouldDrawButtonAsHighlighted,
                                                                     enabled && shouldDrawButtonAsDown, on)));
    g.fillPath (on ? onPath : offPath);
}

//==============================================================================
MyPNGButton::MyPNGButton() : juce::Button (juce::String())
{
}

void MyPNGButton::setImage (const juce::Image& image, bool)
{
    storeImage (onImage, image);
}

void MyPNGButton::setOffImage (const juce::Image& image, bool)
{
    storeImage (offImage, image);
}

void MyPNGButton::storeImage (juce::Image& target, const juce::Image& image)
{
    target = image;

    // An invalid image leaves the size alone. With two valid images of different size, the one
    // stored last decides.
    if (target.isValid())
        setBounds (getX(), getY(), target.getWidth(), target.getHeight());

    // Needed for an image of the same size, where setBounds changes nothing and so causes no
    // redraw.
    repaint();
}

juce::Rectangle<int> MyPNGButton::getImageArea (int imageWidth, int imageHeight, int buttonWidth, int buttonHeight) const
{
    if (! fitToBounds)
        return { (buttonWidth - imageWidth) / 2, (buttonHeight - imageHeight) / 2, imageWidth, imageHeight };

    if (! keepProportions)
        return { 0, 0, buttonWidth, buttonHeight };

    return MyImagePlacement::fitCentred (imageWidth, imageHeight, buttonWidth, buttonHeight);
}

void MyPNGButton::mouseEnter (const juce::MouseEvent& e)
{
    MyWidgetsHelpers::callHook (onMouseEnter);
    juce::Button::mouseEnter (e);
}

void MyPNGButton::mouseExit (const juce::MouseEvent& e)
{
    MyWidgetsHelpers::callHook (onMouseExit);
    juce::Button::mouseExit (e);
}

void MyPNGButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& image = getToggleState() ? onImage : offImage;

    // A state without a valid image draws nothing; the other state's image does not stand in for
    // it.
    if (! image.isValid())
        return;

    const auto area = getImageArea (image.getWidth(), image.getHeight(), getWidth(), getHeight());

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, MyImagePlacement::stretchTo (image, area.toFloat()));
}

//==============================================================================
void MySlider::mouseEnter (const juce::MouseEvent& e)
{
    MyWidgetsHelpers::callHook (onMouseEnter);
    juce::Slider::mouseEnter (e);
}

void MySlider::mouseExit (const juce::MouseEvent& e)
{
    MyWidgetsHelpers::callHook (onMouseExit);
    juce::Slider::mouseExit (e);
}

void MySlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);
}

void MySlider::mouseDrag (const juce::MouseEvent& e)
{
    const auto fine = e.mods.isShiftDown();

    // Set on every drag event and before the restart below, so the restarted drag already uses it:
    // 250 pixels for the full range become 1000 with Shift.
    setMouseDragSensitivity (fine ? 4 * dragSensitivity : dragSensitivity);

    // Ending the drag and starting a new one here makes the new sensitivity apply from the
    // current mouse position and value, so the value does not jump when Shift changes.
    if (fine != fineDragActive)
    {
        // Slider listeners see this as the end of one drag and the start of another.
        mouseUp (e);
        mouseDown (e);
    }

    fineDragActive = fine;

    juce::Slider::mouseDrag (e);    // does nothing while disabled
}

void MySlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto details = wheel;

    // Only the vertical wheel movement is reduced: 0.4 becomes 0.1.
    if (e.mods.isShiftDown())
        details.deltaY *= 0.25f;

    juce::Slider::mouseWheelMove (e, details);
}

juce::String MySlider::getTextFromValue (double value)
{
    // With numDecimals 2 and the suffix " dB", 0.5 becomes "0.50 dB".
    const auto text = numDecimals <= 0 ? juce::String (juce::roundToInt (value))
                                       : juce::String (value, numDecimals);
    return text + getTextValueSuffix();
}

double MySlider::getValueFromText (const juce::String& text)
{
    auto number = text.trim();
    const auto unit = getTextValueSuffix().trim();

    // With the suffix " dB", "-3.5 DB" and "-3.5dB" both leave "-3.5".
    if (unit.isNotEmpty() && number.endsWithIgnoreCase (unit))
        number = number.dropLastCharacters (unit.length()).trimEnd();

    if (number.startsWithChar ('+'))
        number = number.substring (1);

    // The sign is set aside so that the rest may hold only digits and one point, with at least one
    // digit. "1.2.3", "." and "1e3" fail; without the check, getDoubleValue would turn a text like
    // "abc" into 0.
    const auto magnitude = number.startsWithChar ('-') ? number.substring (1) : number;
    const auto isNumber = magnitude.containsOnly ("0123456789.")
                       && magnitude.containsAnyOf ("0123456789")
                       && magnitude.indexOfChar ('.') == magnitude.lastIndexOfChar ('.');

    return isNumber ? number.getDoubleValue() : getValue();
}

//==============================================================================
MySliderLabel::MySliderLabel()
{
    // Changing the style makes the slider call lookAndFeelChanged, which hooks the first text box.
    setSliderStyle (juce::Slider::LinearBar);
}

// The listener is a member and is destroyed before the slider base that owns the text box, so an
// editor still open must let go of it here.
MySliderLabel::~MySliderLabel()
{
    if (auto* box = findTextBox())
        if (auto* editor = box->getCurrentTextEditor())
            editor->removeMouseListener (&selectAllOnDoubleClick);
}

juce::Label* MySliderLabel::findTextBox() const
{
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box;

    return nullptr;
}

void MySliderLabel::lookAndFeelChanged()
{
    // The base class rebuilds the text box, so it must run first; a hook set before it would be
    // lost with the old box.
    MySlider::lookAndFeelChanged();

    if (auto* box = findTextBox())
    {
        // The label creates a new editor for each edit, so the listener is added every time one
        // opens. The captured box cannot dangle, as the box itself holds this function.
        box->onEditorShow = [this, box]
        {
            if (auto* editor = box->getCurrentTextEditor())
                editor->addMouseListener (&selectAllOnDoubleClick, false);
        };
    }
}

void MySliderLabel::SelectAllOnDoubleClick::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Mouse listeners run after the component's own handler, so this replaces the selection the
    // editor has just made.
    if (auto* editor = dynamic_cast<juce::TextEditor*> (e.eventComponent))
        editor->selectAll();
}

// Also bypasses the fine mode of MySlider; the mouse wheel is still handled there.
void MySliderLabel::mouseDrag (const juce::MouseEvent&)
{
}

// The text box still appears, because child components paint themselves.
void MySliderLabel::paint (juce::Graphics&)
{
}

//==============================================================================
MyComboBox::MyComboBox() : juce::ComboBox (juce::String())
{
}

void MyComboBox::mouseEnter (const juce::MouseEvent&)
{
    // Runs the hook alone, without passing the event to the base class as the buttons and the
    // slider do.
    MyWidgetsHelpers::callHook (onMouseEnter);
}

void MyComboBox::mouseExit (const juce::MouseEvent&)
{
    MyWidgetsHelpers::callHook (onMouseExit);
}

//==============================================================================
void MyRoundedRectangle::paint (juce::Graphics& g)
{
    const auto t = outlineThickness;

    g.setColour (fillColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);

    g.setColour (outlineColour);
    // The stroke is centred on this rectangle's edge: with a thickness of 3 it covers 1.5 to 4.5
    // pixels from the border, leaving a 1.5 pixel rim of the fill colour outside it.
    g.drawRoundedRectangle ({ t, t, (float) getWidth() - 2.0f * t, (float) getHeight() - 2.0f * t }, cornerSize, t);
}
