#include "TestSupport.h"

#include <my_graphics_modules/my_graphics_modules.h>

#include <random>

namespace
{
    using Filter = MyIIRFilter2<float>;
}

TEST (FilterRates, PrepareKeepsTheRateWhenGivenAnUnusableOne)
{
    for (const auto bad : { 0.0, -48000.0, 1.0e-300, 999.0, 4.1e6, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN() })
    {
        Filter f;
        f.prepare ({ 48000.0, 512, 1 });
        f.setFrequency (1000.0f, 0.0f, true);
        const auto b0 = f.b0;

        f.prepare ({ bad, 512, 2 });
        EXPECT_EQ (f.coefficients.sampleRate, 48000.0) << bad;
        EXPECT_EQ (f.oversampledCoefficients.sampleRate, 192000.0) << bad;
        EXPECT_EQ (f.b0, b0) << bad;
        EXPECT_EQ (f.x1.size(), 2u) << bad;   // the channels are still prepared
    }

    Filter f;
    f.prepare ({ 4.0e6, 512, 1 });
    EXPECT_EQ (f.coefficients.sampleRate, 4.0e6);
}
