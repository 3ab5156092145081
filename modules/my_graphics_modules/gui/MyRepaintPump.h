#pragma once

/**
    Hands the windows' collected repaints to the system at 60 Hz where the system cannot report
    vertical blanks.

    On Windows, JUCE 7 passes the areas that a window has to repaint on to the system only when a
    vertical blank is reported (IDXGIOutput::WaitForVBlank). Where that wait fails (it is a stub
    returning an error under Wine, and a machine without a display output has nothing to wait
    on), nothing that a window repaints reaches the screen until the system itself asks for a
    paint: the window seems frozen, while clicks still take effect. While a pump exists and the
    wait fails, a timer does that hand-over for every window of this copy of JUCE. Where the wait
    works, and on the other platforms, the pump does nothing.

    Message thread only. An owner such as an editor keeps one as a member.
*/
class MyRepaintPump : private juce::Timer
{
public:
    MyRepaintPump();
    ~MyRepaintPump() override;

    /** True when the timer hands the repaints over. */
    bool isPumping() const      { return isTimerRunning(); }

    /** Whether this system reports vertical blanks: a display output whose wait succeeds. Asked
        of the system once (the wait lasts up to one frame), then remembered. Always true except
        on Windows. */
    static bool canWaitForVerticalBlank();

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyRepaintPump)
};
