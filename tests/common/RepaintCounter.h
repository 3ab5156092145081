#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Counts the repaint requests of a component that has no window: JUCE hands every repaint of a
    visible component to its cached image first. Attaching makes the component visible; the
    component owns the image, and the count stays readable after the component is gone. Do not
    snapshot a component while a counter is attached (the cached image would paint instead). */
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& component)
    {
        component.setVisible (true);
        component.setCachedComponentImage (new CountingImage (repaints));   // the component owns it
        *repaints = 0;
    }

    int count() const noexcept   { return *repaints; }
    void reset() noexcept        { *repaints = 0; }

private:
    struct CountingImage final : public juce::CachedComponentImage
    {
        explicit CountingImage (std::shared_ptr<int> c) : counter (std::move (c)) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override                           { ++*counter; return true; }
        bool invalidate (const juce::Rectangle<int>&) override  { ++*counter; return true; }
        void releaseResources() override {}

        std::shared_ptr<int> counter;
    };

    std::shared_ptr<int> repaints = std::make_shared<int> (0);
};
