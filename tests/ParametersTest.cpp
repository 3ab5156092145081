/*
 * Checks that a processor built in an empty data home starts from its built-in parameter values.
 */
#include "TestSupport.h"

#include "PluginProcessor.h"
#include "PresetFiles.h"

TEST (Parameters, FreshInstanceHasBuiltInDefaults)
{
    // Declared first, so that the redirected folders outlive the processor.
    testsupport::ScopedDataHome home;
    Vendrake3AudioProcessor processor;
    auto& state = processor.valueTreeState;

    EXPECT_FLOAT_EQ (*state.getRawParameterValue (ParamIDs::Master_Mix_ID), 100.0f);
    EXPECT_FLOAT_EQ (*state.getRawParameterValue (ParamIDs::Boost_ID), 4.5f);
}
