/*
 * Couples a draggable thumb with two lists of sliders in both directions. A drag moves the thumb,
 * whose callback converts its position to a proportion per axis and writes that to the sliders. A
 * slider change takes the opposite path and repositions the thumb. Both directions use the same
 * pair of skew conversions, and the slider lists they share are guarded by a mutex that must not
 * be locked twice by one thread.
 */
namespace MyTwoAxisPadHelpers
{
    /** Where the slider's value lies along its skewed range: 0 at the start, 1 at the end. */
    double valueToProportion (const juce::Slider& slider, double value)
    {
        const auto start = slider.getMinimum();
        // For a range of 0 to 100 with skew 0.5, a value of 25 gives 0.25 to the power 0.5, which
        // is 0.5.
        return std::pow ((value - start) / (slider.getMaximum() - start), slider.getSkewFactor());
    }

    // The inverse of valueToProportion: with the same range and skew, 0.5 is squared to 0.25 and
    // gives 25 again.
    double proportionToValue (const juce::Slider& slider, double proportion)
    {
        const auto start = slider.getMinimum();
        return start + (slider.getMaximum() - start) * std::pow (proportion, 1.0 / slider.getSkewFactor());
    }

    bool contains (const std::vector<juce::Slider*>& list, const juce::Component* c)
    {
        return std::find (list.begin(), list.end(), c) != list.end();
    }

    // Takes a Component pointer because that is what the deletion callback receives. It is only
    // compared, not dereferenced, and a pointer not in the list changes nothing.
    void erase (std::vector<juce::Slider*>& list, const juce::Component* c)
    {
        list.erase (std::remove (list.begin(), list.end(), c), list.end());
    }
}

//==============================================================================
void MyTwoAxisPad::Thumb::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffffc0cb));
    g.fillEllipse (getLocalBounds().toFloat());
}

void MyTwoAxisPad::Thumb::mouseDown (const juce::MouseEvent& e)
{
    // Records where the thumb was grabbed; dragComponent relies on this to keep that point under
    // the mouse.
    dragger.startDraggingComponent (this, e);
}

void MyTwoAxisPad::Thumb::mouseDrag (const juce::MouseEvent& e)
{
    // The move comes first, so onMove reports the position after the constrainer has limited it.
    dragger.dragComponent (this, e, &constrainer);

    if (onMove)
        onMove ({ (double) getX(), (double) getY() });
}

//==============================================================================
MyTwoAxisPad::MyTwoAxisPad()
{
    padThumb.onMove = [this] (juce::Point<double> position) { applyThumbPosition (position); };
    addAndMakeVisible (padThumb);
}

MyTwoAxisPad::~MyTwoAxisPad()
{
    // Sliders may outlive the pad, so they must not keep a listener pointer to it.
    const std::lock_guard<std::mutex> lock (slidersLock);

    for (auto* list : { &horizontalSliders, &verticalSliders })
        for (auto* slider : *list)
        {
            slider->removeListener (this);
            slider->removeComponentListener (this);
        }
}

void MyTwoAxisPad::addSlider (std::vector<juce::Slider*>& list, juce::Slider& slider)
{
    {
        // The lock ends with this inner block because sliderValueChanged, called below, takes the
        // same mutex and would otherwise deadlock.
        const std::lock_guard<std::mutex> lock (slidersLock);

        if (MyTwoAxisPadHelpers::contains (list, &slider))
            return;

        list.push_back (&slider);
    }

    // Both listener lists ignore a second registration, so a slider in both lists is attached once.
    slider.addListener (this);
    slider.addComponentListener (this);
    sliderValueChanged (&slider);
}

void MyTwoAxisPad::addHorizontalSlider (juce::Slider& slider)    { addSlider (horizontalSliders, slider); }
void MyTwoAxisPad::addVerticalSlider (juce::Slider& slider)      { addSlider (verticalSliders, slider); }

void MyTwoAxisPad::removeSlider (juce::Slider& slider)
{
    {
        const std::lock_guard<std::mutex> lock (slidersLock);
        MyTwoAxisPadHelpers::erase (horizontalSliders, &slider);
        MyTwoAxisPadHelpers::erase (verticalSliders, &slider);
    }

    slider.removeListener (this);
    slider.removeComponentListener (this);
}

void MyTwoAxisPad::componentBeingDeleted (juce::Component& component)
{
    // The slider's own listener lists go with it; only the pointers here must not outlive it.
    const std::lock_guard<std::mutex> lock (slidersLock);
    MyTwoAxisPadHelpers::erase (horizontalSliders, &component);
    MyTwoAxisPadHelpers::erase (verticalSliders, &component);
}

//==============================================================================
void MyTwoAxisPad::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void MyTwoAxisPad::resized()
{
    const auto s = thumbDiameter;

    // An axis without sliders keeps this centred position.
    padThumb.setBounds ((getWidth() - s) / 2, (getHeight() - s) / 2, s, s);

    // The whole thumb stays inside the pad, so a dragged position maps into 0..1 on both axes.
    padThumb.constrainer.setMinimumOnscreenAmounts (s, s, s, s);

    if (! horizontalSliders.empty())
        sliderValueChanged (horizontalSliders.front());

    if (! verticalSliders.empty())
        sliderValueChanged (verticalSliders.front());
}

void MyTwoAxisPad::sliderValueChanged (juce::Slider* slider)
{
    // While the thumb is held the mouse places it; the sliders' own (asynchronous) change
    // messages that the drag causes come back here and must not pull it away.
    if (slider == nullptr || padThumb.isMouseButtonDown())
        return;

    bool horizontal = false;
    {
        const std::lock_guard<std::mutex> lock (slidersLock);
        horizontal = MyTwoAxisPadHelpers::contains (horizontalSliders, slider);
    }

    const auto p = MyTwoAxisPadHelpers::valueToProportion (*slider, slider->getValue());

    // A range whose minimum equals its maximum gives 0 / 0, which has no usable position, so the
    // thumb stays where it is.
    if (! std::isfinite (p))
        return;

    // Starting from the current bounds keeps the other axis unchanged. In a pad 120 pixels wide
    // and high with a thumb of 20, a proportion of 0.25 gives x = 25 or, measured from the top, y
    // = 75.
    auto bounds = padThumb.getBounds();

    if (horizontal)
        bounds.setX ((int) (p * (double) (getWidth() - thumbDiameter)));
    else
        bounds.setY ((int) ((1.0 - p) * (double) (getHeight() - thumbDiameter)));

    padThumb.setBounds (bounds);
    repaint();
}

void MyTwoAxisPad::applyThumbPosition (juce::Point<double> position)
{
    // Held during the setValue calls, which is why they notify asynchronously: a synchronous
    // callback could reach sliderValueChanged and lock this mutex again.
    const std::lock_guard<std::mutex> lock (slidersLock);

    const auto travelX = (double) (getWidth() - thumbDiameter);
    const auto travelY = (double) (getHeight() - thumbDiameter);

    const auto apply = [] (const std::vector<juce::Slider*>& list, double proportion)
    {
        // Limits positions passed in from outside the travel, since a negative proportion could
        // make the power function return NaN.
        proportion = juce::jlimit (0.0, 1.0, proportion);

        for (auto* slider : list)
            slider->setValue (MyTwoAxisPadHelpers::proportionToValue (*slider, proportion), juce::sendNotificationAsync);
    };

    if (travelX > 0.0)
        apply (horizontalSliders, position.x / travelX);

    if (travelY > 0.0)
        apply (verticalSliders, 1.0 - position.y / travelY);
}
