#pragma once

/**
    Draws the combined magnitude response of a list of filters as a curve over frequency.

    Curve space: x is the point index (0 .. n - 1 for n points), y runs from 0 (+dbRange) through
    0.5 (0 dB) to 1 (-dbRange); pathTransform maps it to the component's pixels. The owner
    requests an update with updateCurve; the path is rebuilt and repainted on a 33 ms timer, so
    several requests in quick succession cost one repaint.

    Message thread only. The filters are not owned and must outlive their entries; each filter's
    response is read under its own mutex, so another thread may retune it meanwhile.
*/
class DrawEQCurve : public juce::Component,
                    public juce::Timer
{
public:
    static constexpr int numPoints = 100;
    static constexpr int timerPeriodMs = 33;

    DrawEQCurve();
    ~DrawEQCurve() override;

    void paint (juce::Graphics& g) override;

    /** Rebuilds the curve line from points; when filters are listed, it first recomputes points
        as the sum of each enabled filter's dB response (ignoring the parallel settings). */
    void timerCallback() override;

    /** Recomputes points from the filters now, combining them in list order (a parallel filter
        adds its weighted response to the running product scaled by its gain), then schedules the
        rebuild and repaint. */
    void updateCurve();

    /** Frequency of point i (of n points): a tenth-power warp from minFrequency toward
        maxFrequency, which point n would reach. */
    float getPointFrequency (int i, int n) const;

    /** The spacing shared by every curve of the toolkit: point i of n at
        maxHz × (a + (1 - a) i / n)^10 with a = (minHz / maxHz)^(1/10), so point 0 is at minHz
        and point n would reach maxHz. */
    static float pointFrequency (int i, int n, double minHz, double maxHz) noexcept;

    /** 20 log10 (magnitude), limited below to -100 dB; -100 dB for a magnitude of 0 or less. */
    static float magnitudeToDb (double magnitude) noexcept;

    /** y in curve space of a dB value. */
    float dbToCurveY (float dB) const noexcept;

    bool needsUpdate = false;
    std::vector<MyIIRFilter*> filters;
    std::vector<float> points = std::vector<float> ((size_t) numPoints, 0.0f);   // dB
    juce::Colour curveLineColour { juce::Colours::lightblue };
    juce::Colour curveFillColour { juce::Colours::lightblue.withAlpha ((juce::uint8) 0x66) };
    juce::Colour curveBackgroundColour { juce::Colours::black.withAlpha ((juce::uint8) 0xcc) };
    double minFrequency = 20.0;     // Hz
    double maxFrequency = 20000.0;  // Hz
    double dbRange = 20.0;          // dB at the top edge; its negative at the bottom edge
    double curveThickness = 1.0;
    juce::Path curvePath;
    juce::AffineTransform pathTransform;

protected:
    /** Clears curvePath and draws the line through points; leaves it empty without points. */
    void buildCurveLine();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawEQCurve)
};

/** A curve whose path can be turned into the closed area under it. */
class DrawEQCurveFill : public DrawEQCurve
{
public:
    DrawEQCurveFill() = default;

    /** Rebuilds curvePath as the area under the points, closed along the bottom edge from
        x = n (one step right of the last point) back to x = 0. */
    void createPath();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawEQCurveFill)
};

/** Fills the area under the curve with curveFillColour, or shows overlayImage through it. Each
    updateCurve gives exactly one rebuild and repaint, after which the timer stops. */
class DrawEQCurveImageOverlay : public DrawEQCurveFill
{
public:
    DrawEQCurveImageOverlay() = default;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    juce::Image overlayImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawEQCurveImageOverlay)
};
