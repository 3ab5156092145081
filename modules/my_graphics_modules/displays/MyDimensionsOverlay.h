#pragma once

/**
    A layout aid laid over other components: a red frame, read-outs of its own width and height
    and of the cursor position, two guide lines through the cursor, and the rectangle being
    dragged out with the mouse.

    The mouse handlers keep the cursor, guide and drag fields up to date; resized places the four
    read-outs in a column at the top left. The fields are public, so an owner may also set them.
*/
class MyDimensionsOverlay : public juce::Component
{
public:
    MyDimensionsOverlay() = default;

    struct DragSize
    {
        int width = 0, height = 0;   // from dragStart to dragEnd; negative when dragged up or left
    };

    int cursorX = 0, cursorY = 0;
    juce::Rectangle<int> widthLabelArea, heightLabelArea, xLabelArea, yLabelArea;
    juce::Line<float> guideLineA, guideLineB;   // horizontal and vertical, through the cursor
    juce::Point<int> dragStart, dragEnd;
    DragSize dragSize;
    bool dragging = false;

    static constexpr int labelWidth = 110, labelHeight = 18;   // pixels, used by resized

    void paint (juce::Graphics&) override;
    void resized() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void setCursor (juce::Point<int> position);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyDimensionsOverlay)
};
