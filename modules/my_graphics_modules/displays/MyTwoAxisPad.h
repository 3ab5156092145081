#pragma once

/**
    A two-axis control surface: a round thumb dragged inside a black pad. Its horizontal position
    drives every registered horizontal slider and its vertical position every registered vertical
    slider (the top of the pad is the slider's maximum); when a registered slider changes by
    other means, the thumb follows it, except while the thumb is held.

    Sliders are not owned. Registering one attaches the pad as its listener; a slider that is
    deleted while registered drops out of the lists by itself, and the pad detaches from the
    remaining ones when it is destroyed. Message thread only.
*/
class MyTwoAxisPad : public juce::Component,
                     public juce::Slider::Listener,
                     private juce::ComponentListener
{
public:
    /** The pad's handle: a pink disc that drags itself, kept inside its parent by constrainer,
        and reports its new top-left position (in its parent's coordinates) through onMove. */
    class Thumb : public juce::Component
    {
    public:
        Thumb() = default;

        std::function<void (juce::Point<double>)> onMove;
        juce::ComponentDragger dragger;
        juce::ComponentBoundsConstrainer constrainer;

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Thumb)
    };

    MyTwoAxisPad();
    ~MyTwoAxisPad() override;

    /** Registers a slider driven by the thumb's horizontal (or vertical) position; the thumb moves
        to its value at once. Registering a slider twice in the same list has no effect. */
    void addHorizontalSlider (juce::Slider&);
    void addVerticalSlider (juce::Slider&);

    /** Takes the slider out of both lists and detaches the pad from it. */
    void removeSlider (juce::Slider&);

    /** Sets every registered slider from the thumb's top-left position (pad coordinates), with
        asynchronous change notification. An axis along which the thumb has no room to travel
        (the pad no larger than the thumb) leaves its sliders alone. */
    void applyThumbPosition (juce::Point<double> position);

    void paint (juce::Graphics&) override;

    /** Centres the thumb, keeps it inside the pad, and moves it to the first registered slider
        of each list. */
    void resized() override;

    /** Moves the thumb to follow the slider, unless the thumb is held. */
    void sliderValueChanged (juce::Slider*) override;

    std::vector<juce::Slider*> horizontalSliders, verticalSliders;   // not owned
    Thumb padThumb;
    int thumbDiameter = 20;   // pixels; applied by the next resized()
    std::mutex slidersLock;   // held while the slider lists are walked or changed

private:
    void addSlider (std::vector<juce::Slider*>& list, juce::Slider&);
    void componentBeingDeleted (juce::Component&) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyTwoAxisPad)
};
