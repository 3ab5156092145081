// Builds a bar of up to maxSlots slot buttons plus a menu button, and routes every click through
// buttonClicked. A click on the menu button shows the copy menu; a click on a slot goes to
// selectSlot, which updates the toggle states and currentSlot before it tells the listeners.
// createCopyMenu reads that same currentSlot to decide which entries are enabled.
MyABButton::MyABButton()
{
    for (int i = 0; i < maxSlots; ++i)
    {
        auto& slot = slotButtons[(size_t) i];
        slot.setButtonText (juce::String::charToString ((juce::juce_wchar) ('A' + i)));
        slot.addListener (this);
        addChildComponent (slot);
        slot.setVisible (i == 0 || slotCount >= i + 1);
    }

    menuButton.addListener (this);
    addAndMakeVisible (menuButton);
}

MyABButton::~MyABButton()
{
    for (auto& slot : slotButtons)
        slot.removeListener (this);

    menuButton.removeListener (this);
}

void MyABButton::addListener (Listener* listener)
{
    listeners.add (listener);
}

int MyABButton::getUsedSlotCount() const noexcept
{
    // slotCount is a public field, so it is clamped here to keep loops inside slotButtons: 12
    // gives 10 and -1 gives 0.
    return juce::jlimit (0, maxSlots, slotCount);
}

void MyABButton::buttonClicked (juce::Button* button)
{
    if (button == &menuButton)
    {
        auto menu = createCopyMenu();
        menu.setLookAndFeel (&getLookAndFeel());
        menu.showMenuAsync (juce::PopupMenu::Options()
                                .withTargetComponent (&slotButtons[0])
                                .withMinimumWidth (getWidth())
                                .withMaximumNumColumns (1),
                            [] (int) {});
        return;
    }

    selectSlot (button);
}

void MyABButton::selectSlot (juce::Button* clicked)
{
    const auto used = getUsedSlotCount();

    for (int i = 0; i < used; ++i)
    {
        auto& slot = slotButtons[(size_t) i];
        const auto isClicked = (&slot == clicked);
        // Toggling with a notification would send a click and re-enter buttonClicked.
        slot.setToggleState (isClicked, juce::dontSendNotification);

        if (isClicked)
            currentSlot = i;
    }

    // The checker ends the calls if a listener deletes this bar. Clicking the selected slot again
    // also notifies.
    const juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (Listener& l) { l.ABChanged (this); });
}

juce::PopupMenu MyABButton::createCopyMenu() const
{
    const auto used = getUsedSlotCount();
    juce::PopupMenu menu;

    const auto addHalf = [&] (const juce::String& prefix)
    {
        for (int i = 0; i < used; ++i)
        {
            // With two slots and A selected, only the two entries for B are enabled.
            const auto enabled = currentSlot != -1 && i != currentSlot;
            menu.addItem (i + 1, prefix + slotButtons[(size_t) i].getButtonText(), enabled, false);
        }
    };

    addHalf ("Copy to ");
    menu.addSeparator();
    addHalf ("Copy From ");
    return menu;
}
