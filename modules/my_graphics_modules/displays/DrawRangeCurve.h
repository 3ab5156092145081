#pragma once

/**
    Draws a list of values as a line (optionally with rounded corners) in the look-and-feel's
    meter bar colour; DrawRangeCurveFilled also fills the area below the line.

    Path units: value i is drawn at x = i, y = values[i]; the owner sets pathTransform to map path
    units to pixels. A one-shot animator: the owner sets needsUpdate and starts the timer, the
    next tick rebuilds the path, repaints and stops the timer. Message thread only.
*/
class DrawRangeCurve : public juce::Component,
                       public juce::Timer
{
public:
    DrawRangeCurve() = default;
    ~DrawRangeCurve() override;

    void paint (juce::Graphics& g) override;

    /** Rebuilds curvePath from values; without values (none listed, or an empty list) the path
        stays empty. */
    virtual void updatePath();

    void timerCallback() override;

    const std::vector<float>* values = nullptr;   // not owned
    float lineThickness = 1.5f;
    float cornerRadius = 0.0f;                    // path units
    juce::Path curvePath;
    juce::AffineTransform pathTransform;
    bool needsUpdate = false;

protected:
    /** Clears curvePath and draws the plain line through values; false when there are none. */
    bool buildLine();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawRangeCurve)
};

/** The line of DrawRangeCurve over the filled area between it and y = 1 (in value units), the
    area in a darker form of the meter bar colour. */
class DrawRangeCurveFilled : public DrawRangeCurve
{
public:
    DrawRangeCurveFilled() = default;

    void paint (juce::Graphics& g) override;

    /** The line without rounded corners, and fillPath: the line closed along y = 1 from x = n
        back to x = 0. */
    void updatePath() override;

    juce::Path fillPath;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawRangeCurveFilled)
};
