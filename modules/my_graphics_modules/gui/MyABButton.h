#pragma once

/**
    A bar of comparison slots "A" to "J" with one selected slot, and a "=" button that opens a
    menu of copy entries between the slots.

    The bar only reports slot changes; it stores no settings, and its copy menu does nothing when
    an entry is chosen. The owner places the children (the bar has no layout of its own) and may
    set slotCount before adding the bar to a window; the slot buttons' visibility is decided at
    construction.
*/
class MyABButton : public juce::Component,
                   public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void ABChanged (MyABButton*) = 0;
    };

    static constexpr int maxSlots = 10;

    MyABButton();
    ~MyABButton() override;

    /** Adds a listener unless it is already in the list. Listeners are called most recently
        added first. */
    void addListener (Listener* listener);

    void buttonStateChanged (juce::Button*) override {}
    void buttonClicked (juce::Button* button) override;

    /** The copy menu for the current slots: "Copy to X" entries, a separator, then "Copy From X"
        entries; both halves use the ids 1 .. slotCount. An entry is enabled only once a slot is
        selected and when it names another slot. */
    juce::PopupMenu createCopyMenu() const;

    juce::ListenerList<Listener> listeners;
    std::array<juce::TextButton, maxSlots> slotButtons;
    juce::TextButton menuButton { "=" };
    int slotCount = 2;
    int currentSlot = -1;

private:
    int getUsedSlotCount() const noexcept;
    void selectSlot (juce::Button* clicked);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyABButton)
};
