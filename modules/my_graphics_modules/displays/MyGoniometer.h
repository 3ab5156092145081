#pragma once

/**
    The goniometer's data source: pictures of exactly framesPerPicture stereo frames (first
    channel left, second right), pushed by the audio thread and taken by the goniometer's timer
    (see MyFrameHandover for the threads). A source built with another channel count is shown
    as the outline alone.
*/
class MyGoniometerSource : public MyFrameHandover
{
public:
    static constexpr int framesPerPicture = 3000;

    /** Allocates the pictures: construct it before the audio thread pushes. */
    explicit MyGoniometerSource (int numChannels = 2) : MyFrameHandover (numChannels, framesPerPicture) {}

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (MyGoniometerSource)
    JUCE_DECLARE_NON_COPYABLE (MyGoniometerSource)
};

//==============================================================================
/**
    A stereo dot display with an afterglow, over a half-ellipse outline whose centre is the
    middle of the bottom edge.

    Each paint plots one dot per 17 frames of the source's picture: the loudest frame of each
    group (by L² + R²), at x = t(2L) × halfWidth + halfWidth and y = t(2R) × height + height, t
    being a fast tanh. Only frames with R ≤ 0 land in the half-ellipse; a frame with R > 0 is
    shown mirrored through the centre, as (-L, -R), so that a signal and its polarity-inverted
    copy look the same and every group's dot is seen. Earlier dots live on in traceImage, whose
    alpha is multiplied by fadeFactor on every paint.

    The timer (30 Hz from construction; setRepaintRate changes it) repaints when the source
    holds a new picture. Both images are kept at the component's size. A dead or missing source,
    or one without exactly two channels, leaves only the outline drawn. Message thread only.
*/
class MyGoniometer : public juce::Component,
                     private juce::Timer
{
public:
    /** No look-and-feel gives these a default: unset, they draw in opaque black. */
    enum ColourIds
    {
        goniometerGridColourId = 0x285040,   // half-ellipse outline and the two diagonal guides
        goniometerDotColourId  = 0x285041,   // dots of the current paint
        goniometerGlowColourId = 0x285042    // tint of the afterglow
    };

    static constexpr int framesPerDot = 17;

    MyGoniometer();
    ~MyGoniometer() override;

    void setRepaintRate (int hz)            { startTimerHz (hz); }

    void paint (juce::Graphics& g) override;

    /** Remakes both images, cleared, at the component's size. */
    void resized() override;

    /** Top-left pixel of the dot for one frame in a component of the given half width and
        height (R > 0 mirrored through the centre). */
    static juce::Point<int> dotPosition (float left, float right, int halfWidth, float height) noexcept;

    juce::WeakReference<MyGoniometerSource> source;
    juce::Image traceImage;   // the afterglow
    juce::Image dotImage;     // the dots of the current paint
    double fadeFactor = 0.8;  // afterglow alpha multiplier per paint

private:
    void timerCallback() override;
    void plotDots (const float* left, const float* right, int halfWidth, float height, juce::Colour dotColour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyGoniometer)
};
