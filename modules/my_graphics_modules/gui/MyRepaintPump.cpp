/*
 * Flushes the pending repaints of all windows from a 60 Hz timer, which the constructor starts
 * only if no display output can be waited on for a vertical blank.
 */
#if JUCE_WINDOWS
 #include <dxgi.h>
#endif

MyRepaintPump::MyRepaintPump()
{
    if (! canWaitForVerticalBlank())
        startTimerHz (60);
}

MyRepaintPump::~MyRepaintPump()
{
    stopTimer();
}

bool MyRepaintPump::canWaitForVerticalBlank()
{
   #if JUCE_WINDOWS
    // A static local, so the displays are tried on the first call only and later pumps reuse the
    // answer.
    static const auto canWait = []
    {
        IDXGIFactory* factory = nullptr;

        if (FAILED (CreateDXGIFactory (__uuidof (IDXGIFactory), (void**) &factory)) || factory == nullptr)
            return false;

        bool waited = false;
        IDXGIAdapter* adapter = nullptr;

        // The first output whose wait succeeds ends both loops. The Enum calls hand out counted
        // references, so each adapter and output is released in the pass that obtained it.
        for (UINT a = 0; ! waited && factory->EnumAdapters (a, &adapter) != DXGI_ERROR_NOT_FOUND; ++a)
        {
            IDXGIOutput* output = nullptr;

            for (UINT o = 0; ! waited && adapter->EnumOutputs (o, &output) != DXGI_ERROR_NOT_FOUND; ++o)
            {
                waited = output->WaitForVBlank() == S_OK;
                output->Release();
            }

            adapter->Release();
        }

        factory->Release();
        return waited;
    }();

    return canWait;
   #else
    return true;
   #endif
}

void MyRepaintPump::timerCallback()
{
    // Each window sends what it has collected and paints it; a window with nothing to repaint
    // returns at once.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}
