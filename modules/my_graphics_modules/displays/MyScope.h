#pragma once

/**
    The scope's data source: pictures of frameCount samples per channel, pushed by the audio
    thread and taken by the scope's timer (see MyFrameHandover for the threads).
*/
class MyScopeSource : public MyFrameHandover
{
public:
    /** Allocates the pictures: construct and size it before the audio thread pushes. */
    MyScopeSource (int numChannels, int frameCount) : MyFrameHandover (numChannels, frameCount) {}

    int getFrameCount() const noexcept      { return getNumFrames(); }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (MyScopeSource)
    JUCE_DECLARE_NON_COPYABLE (MyScopeSource)
};

//==============================================================================
/**
    An oscilloscope trace of the source's latest picture: one lane per channel, stacked from the
    top, each sample drawn at the lane's centre minus half a lane times its value (every 15th
    sample after the first).

    The timer (30 Hz from construction; startTimerHz changes it) rebuilds the path and repaints
    only when the source holds a new picture; otherwise the last trace stays. A source without
    channels, or none at all (also once it has been destroyed: the scope holds a weak
    reference), leaves the last trace. Message thread only.
*/
class MyScope : public juce::Component,
                public juce::Timer
{
public:
    static constexpr int sampleStep = 15;

    MyScope();
    ~MyScope() override;

    /** Follows s from now on (nullptr: none) and refits the trace to the component. */
    void setSource (MyScopeSource* s);

    void paint (juce::Graphics& g) override;

    /** Maps the trace onto the component: x from sample indices (0 .. frameCount - 1) to the
        width, y from 0 .. 1 to the height. */
    void resized() override;

    void timerCallback() override;

    /** Rebuilds tracePath from the source's current picture. */
    void rebuildPath();

    juce::WeakReference<MyScopeSource> source;
    juce::Colour traceColour { juce::Colours::lightgreen };
    juce::Colour backgroundColour { juce::Colours::black };
    double lineThickness = 1.5;
    juce::Path tracePath;
    juce::AffineTransform pathTransform;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyScope)
};
