MyLookAndFeel::MyLookAndFeel()
{
    setColour (meterBackgroundColourId,    juce::Colour (0xff000000));
    setColour (meterBarColourId,           juce::Colour (0xff000000));
    setColour (vectorButtonColourId,       juce::Colour (0xff646464));
    setColour (vectorButtonOverColourId,   juce::Colour (0xffc8c8c8));
    setColour (vectorButtonDownColourId,   juce::Colour (0xff505050));
    setColour (vectorButtonOnColourId,     juce::Colour (0xffffffff));
    setColour (vectorButtonOnOverColourId, juce::Colour (0xffc8c814));
    setColour (vectorButtonOnDownColourId, juce::Colour (0xff323232));
}

MyLookAndFeel::~MyLookAndFeel() = default;
