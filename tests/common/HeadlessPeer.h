#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/* A desktop window without a windowing system. A component that returns one from createNewPeer
   can be put on the desktop headless, and mouse input sent through the peer (handleMouseEvent)
   reaches it the way the windowing system's would: the framework then knows which mouse buttons
   are held and over which component, and no other window on the display can take them over. */
namespace guitest
{
    class HeadlessPeer final : public juce::ComponentPeer
    {
    public:
        HeadlessPeer (juce::Component& c, int windowStyleFlags) : juce::ComponentPeer (c, windowStyleFlags), bounds (c.getBounds()) {}

        using juce::ComponentPeer::localToGlobal;
        using juce::ComponentPeer::globalToLocal;

        void* getNativeHandle() const override                                     { return nullptr; }
        void setVisible (bool) override                                            {}
        void setTitle (const juce::String&) override                               {}
        void setBounds (const juce::Rectangle<int>& newBounds, bool) override      { bounds = newBounds; }
        juce::Rectangle<int> getBounds() const override                            { return bounds; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override           { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override           { return p - bounds.getPosition().toFloat(); }
        void setMinimised (bool) override                                          {}
        bool isMinimised() const override                                          { return false; }
        void setFullScreen (bool) override                                         {}
        bool isFullScreen() const override                                         { return false; }
        void setIcon (const juce::Image&) override                                 {}
        bool contains (juce::Point<int> p, bool) const override                    { return bounds.withZeroOrigin().contains (p); }
        juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override                        { return {}; }
        bool setAlwaysOnTop (bool) override                                        { return false; }
        void toFront (bool) override                                               {}
        void toBehind (juce::ComponentPeer*) override                              {}
        bool isFocused() const override                                            { return false; }
        void grabFocus() override                                                  {}
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
        void repaint (const juce::Rectangle<int>&) override                        {}
        void performAnyPendingRepaintsNow() override                               {}
        void setAlpha (float) override                                             {}
        juce::StringArray getAvailableRenderingEngines() override                  { return { "Software Renderer" }; }

        /** Sends a mouse event at a position within the window, with the left button held or not. */
        void sendMouse (juce::Point<float> position, bool leftButtonDown)
        {
            handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                              leftButtonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                              juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                              juce::Time::currentTimeMillis());
        }

    private:
        juce::Rectangle<int> bounds;
    };

    /** ComponentType on a headless desktop window. */
    template <typename ComponentType>
    struct OnHeadlessDesktop : public ComponentType
    {
        using ComponentType::ComponentType;

        ~OnHeadlessDesktop() override
        {
            // Releases any button still held, so the next test starts with the mouse up.
            if (auto* peer = getHeadlessPeer())
                peer->sendMouse ({}, false);

            this->removeFromDesktop();
        }

        HeadlessPeer* getHeadlessPeer() const   { return dynamic_cast<HeadlessPeer*> (this->getPeer()); }

        // The component owns its peer and deletes it when it leaves the desktop.
        juce::ComponentPeer* createNewPeer (int windowStyleFlags, void*) override   { return new HeadlessPeer (*this, windowStyleFlags); }
    };
}
