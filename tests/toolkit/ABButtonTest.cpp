/*
 * Drives a real MyABButton through its public members and checks three things: the slot buttons it
 * builds, the copy menu it offers, and the order in which listeners hear about a selection.
 * Simulated clicks go through the message loop, after which the tests read currentSlot, the toggle
 * states and a text log. Menus are flattened into plain comparable records, so a whole menu can be
 * checked in one assertion.
 */
#include "TestSupport.h"

#include <my_graphics_modules/my_graphics_modules.h>

namespace
{
    struct MenuEntry
    {
        bool separator;
        int id;
        juce::String text;
        bool enabled;
        bool ticked;

        bool operator== (const MenuEntry& other) const
        {
            // The tuples hold references, so nothing is copied. A new field has to be added to
            // both ties, or a difference in it goes unnoticed.
            return std::tie (separator, id, text, enabled, ticked)
                == std::tie (other.separator, other.id, other.text, other.enabled, other.ticked);
        }
    };

    std::ostream& operator<< (std::ostream& os, const MenuEntry& e)
    {
        return os << (e.separator ? "---" : "") << e.id << " \"" << e.text << "\" "
                  << (e.enabled ? "enabled" : "disabled") << (e.ticked ? " ticked" : "");
    }

    // Keeps the menu's own order and includes separators, which arrive as items with id 0, empty
    // text and the enabled flag set.
    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            entries.push_back ({ item.isSeparator, item.itemID, item.text, item.isEnabled, item.isTicked });
        }

        return entries;
    }

    void click (juce::Button& button)
    {
        // triggerClick only posts a message, so the button reacts once the loop has run. Without
        // the next line, callers would read the state from before the click.
        button.triggerClick();
        testsupport::runMessageLoop (30);
    }

    struct RecordingListener final : public MyABButton::Listener
    {
        // The log is held by reference and shared between listeners, so it must outlive them.
        // Sharing it is what makes the calling order visible.
        RecordingListener (std::vector<juce::String>& l, juce::String n) : log (l), name (std::move (n)) {}

        void ABChanged (MyABButton* bar) override
        {
            log.push_back (name + ":" + juce::String (bar->currentSlot));

            // Runs last because the callback may delete the bar. After it returns, the bar pointer
            // must not be used.
            if (onChange)
                onChange();
        }

        std::vector<juce::String>& log;
        juce::String name;
        std::function<void()> onChange;
    };
}

TEST (ABButton, BuildsTenSlotsAndShowsTheFirstTwo)
{
    MyABButton bar;

    for (int i = 0; i < MyABButton::maxSlots; ++i)
    {
        const auto& slot = bar.slotButtons[(size_t) i];
        EXPECT_EQ (slot.getButtonText(), juce::String::charToString ((juce::juce_wchar) ('A' + i)));
        EXPECT_EQ (slot.getParentComponent(), &bar);
        EXPECT_EQ (slot.isVisible(), i < 2) << i;
    }

    EXPECT_EQ (bar.menuButton.getButtonText(), "=");
    EXPECT_TRUE (bar.menuButton.isVisible());
    EXPECT_EQ (bar.menuButton.getParentComponent(), &bar);
    // -1 means that no slot is selected yet.
    EXPECT_EQ (bar.currentSlot, -1);
}

TEST (ABButton, CopyMenuEnablesEntriesForTheOtherSlots)
{
    MyABButton bar;

    // With no slot selected there is nothing to copy from or to, so all four copy entries are
    // disabled. Ids restart at 1 after the separator, so an id alone does not tell the two
    // directions apart.
    EXPECT_EQ (entriesOf (bar.createCopyMenu()), (std::vector<MenuEntry> {
        { false, 1, "Copy to A",   false, false },
        { false, 2, "Copy to B",   false, false },
        { true,  0, "",            true,  false },
        { false, 1, "Copy From A", false, false },
        { false, 2, "Copy From B", false, false },
    }));

    click (bar.slotButtons[0]);
    ASSERT_EQ (bar.currentSlot, 0);

    EXPECT_EQ (entriesOf (bar.createCopyMenu()), (std::vector<MenuEntry> {
        { false, 1, "Copy to A",   false, false },
        { false, 2, "Copy to B",   true,  false },
        { true,  0, "",            true,  false },
        { false, 1, "Copy From A", false, false },
        { false, 2, "Copy From B", true,  false },
    }));

    MyABButton wide;
    // Four slots give 4 + 1 + 4 = 9 entries. The "From" half therefore starts at index 5, and only
    // slot 2, the selected one, is disabled in each half.
    wide.slotCount = 4;
    click (wide.slotButtons[2]);
    const auto entries = entriesOf (wide.createCopyMenu());
    ASSERT_EQ (entries.size(), 9u);

    for (int i = 0; i < 4; ++i)
    {
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + i));
        EXPECT_EQ (entries[(size_t) i], (MenuEntry { false, i + 1, "Copy to " + letter, i != 2, false }));
        EXPECT_EQ (entries[(size_t) i + 5], (MenuEntry { false, i + 1, "Copy From " + letter, i != 2, false }));
    }
}

TEST (ABButton, ClickSelectsOneSlotAndNotifiesNewestListenerFirst)
{
    MyABButton bar;
    std::vector<juce::String> log;
    RecordingListener first (log, "first"), second (log, "second");

    bar.addListener (&first);
    bar.addListener (&second);
    bar.addListener (&first);   // already listed: no second call

    click (bar.slotButtons[1]);
    EXPECT_EQ (log, (std::vector<juce::String> { "second:1", "first:1" }));
    EXPECT_FALSE (bar.slotButtons[0].getToggleState());
    EXPECT_TRUE (bar.slotButtons[1].getToggleState());

    click (bar.slotButtons[0]);
    EXPECT_TRUE (bar.slotButtons[0].getToggleState());
    EXPECT_FALSE (bar.slotButtons[1].getToggleState());

    log.clear();
    click (bar.slotButtons[0]);   // the selected slot again: stays selected, notifies again
    EXPECT_EQ (bar.currentSlot, 0);
    EXPECT_TRUE (bar.slotButtons[0].getToggleState());
    EXPECT_EQ (log, (std::vector<juce::String> { "second:0", "first:0" }));
}

TEST (ABButton, ListenerThatDeletesTheBarEndsTheBroadcast)
{
    auto bar = std::make_unique<MyABButton>();
    std::vector<juce::String> log;
    RecordingListener first (log, "first"), second (log, "second");
    // The lambda captures the owning pointer by reference, so the bar is destroyed in the middle
    // of its own broadcast. Being the newest listener, second is called before first, which must
    // then hear nothing.
    second.onChange = [&] { bar.reset(); };

    bar->addListener (&first);
    bar->addListener (&second);
    // Called directly rather than through click, so the deletion happens inside this very call and
    // no message loop is involved.
    bar->buttonClicked (&bar->slotButtons[0]);

    EXPECT_EQ (bar, nullptr);
    EXPECT_EQ (log, (std::vector<juce::String> { "second:0" }));
}
