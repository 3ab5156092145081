#pragma once

/**
    What counts as a usable playback sample rate, for everything that takes one from outside (a
    host's prepare, a voice manager's rate change, a filter's prepare).

    A rate outside this range is refused and the previous one kept: far below it the pitch steps
    and time constants overflow (1e-300 Hz gives infinite steps and non-finite samples), far above
    it voices never end, and nothing real plays there.
*/
namespace MySampleRates
{
    constexpr double lowestHz = 1000.0;
    constexpr double highestHz = 4.0e6;

    /** Finite and within [lowestHz, highestHz]; NaN and infinities are not. */
    constexpr bool isUsable (double rate) noexcept   { return rate >= lowestHz && rate <= highestHz; }
}
