/*
  ==============================================================================

  BEGIN_JUCE_MODULE_DECLARATION

   ID:                 my_graphics_modules
   vendor:             Kelmor
   version:            3.0.1
   name:               Kelmor graphics and DSP toolkit
   description:        Filters, saturator, envelope and meter sources; look-and-feels,
                       widgets, meters, curve display, preset bar, A/B bar and about screen;
                       range and filter curve drawers, scope, goniometer, audio visualiser
                       and the multi-band filter pad; two-axis pad, path button, stepped
                       slider, meter read-outs, layout overlay, keyboard drawing and the flat
                       look-and-feel; the sampler instrument engine and its sample file formats.
   license:            GPLv3
   minimumCppStandard: 17

   dependencies:       juce_audio_basics juce_audio_formats juce_audio_processors juce_audio_utils juce_dsp juce_gui_extra

  END_JUCE_MODULE_DECLARATION

  ==============================================================================
*/

#pragma once
#define MY_GRAPHICS_MODULES_H_INCLUDED

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_extra/juce_gui_extra.h>

// DSP building blocks: no GUI, used on the audio thread.
#include "dsp/MySampleRates.h"
#include "dsp/MyFloatLanes.h"
#include "dsp/MyIIRFilter.h"
#include "dsp/Distortion2.h"
#include "dsp/Envelope.h"
#include "dsp/MyMeterSource.h"

// Preset reading and identification shared by the preset bar and its owners.
#include "presets/MyPresetTags.h"
#include "presets/MyPresetFileReader.h"
#include "presets/MyPresetValidity.h"

// GUI toolkit.
#include "gui/MyLookAndFeel.h"
#include "gui/MyLookAndFeelV2.h"
#include "gui/MyImageLookAndFeel.h"
#include "gui/MyWidgets.h"
#include "gui/MyLevelMeter.h"
#include "gui/DrawEQCurve.h"
#include "gui/MyPresetManager.h"
#include "gui/MyABButton.h"
#include "gui/MyAboutScreen.h"
#include "gui/MyRepaintPump.h"

// Sampler instrument engine: voice managers, sounds, voices, sample file formats.
#include "sampler/MySamplerBlocks.h"
#include "sampler/MySynthesizer.h"
#include "sampler/MySamplerSounds.h"
#include "sampler/MyVoiceEnvelope.h"
#include "sampler/MySamplerVoice.h"
#include "sampler/MySampleFormats.h"
#include "sampler/MyPianoVoices.h"
#include "sampler/MyPianoSynthesizer.h"
#include "sampler/MyRAMPianoSynthesizer.h"
#include "sampler/MyMemoryMappedPianoSynthesizer.h"

// Extra display components.
#include "displays/MyDisplayColours.h"
#include "displays/DrawRangeCurve.h"
#include "displays/DrawEQCurve2.h"
#include "displays/MyFrameHandover.h"
#include "displays/MyScope.h"
#include "displays/MyGoniometer.h"
#include "displays/MyAudioVisualiser.h"
#include "displays/MyEQPadPanel.h"
#include "displays/MyEQPadThumb.h"
#include "displays/MyEQPadComponent.h"
#include "displays/MyTwoAxisPad.h"
#include "displays/MyPathButton.h"
#include "displays/MySteppedSlider.h"
#include "displays/MyMeterReadouts.h"
#include "displays/MyDimensionsOverlay.h"
#include "displays/MyKeyboardComponent.h"
#include "displays/MyFlatLookAndFeel.h"
