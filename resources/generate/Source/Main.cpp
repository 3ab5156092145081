// Writes the editor's pictures (PNG) and icons (SVG) into the given folder.
//
//   ArtworkGenerator <resources folder> [--preview <folder>]
//
// --preview also writes a sheet of the icons as the editor turns them and a picture of the
// whole window; those are for looking at, not for the product.

#include "Artwork.h"

namespace art
{

// The list is built on the first call and the same object is returned after that. Its order is
// part of the contract: composeMockup indexes it together with layout::modeButtons, treats index 0
// as the mode whose Analog button is lit, and main pairs its preview views with it by position.
// The first string of an entry also goes into picture keys such as button_classic_on.
const std::vector<Mode>& modes()
{
    static const std::vector<Mode> list {
        { "classic", "CLASSIC", palette::classic },
        { "passive", "PASSIVE", palette::passive },
        { "combo", "COMBO", palette::combo },
    };
    return list;
}

// Entries are matched by position with the value texts in composeMockup and the three knob values
// passed to it, so a reordered or longer list needs both changed. The name selects the pictures,
// for example knob_boost_base and knob_boost_combo.
const std::vector<layout::KnobPlace>& layout::knobs()
{
    static const std::vector<KnobPlace> list {
        { "frequency", "FREQUENCY", EditorDesign::frequencyKnob, false, 301 },
        { "boost", "BOOST", EditorDesign::boostKnob, false, 474 },
        { "input_gain", "INPUT GAIN", EditorDesign::inputGainKnob, true, 301 },
    };
    return list;
}

} // namespace art

namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        juce::MemoryOutputStream data;

        // Encoding goes to memory first, so a failed encode returns before the file on disk is
        // touched.
        if (! juce::PNGImageFormat().writeImageToStream (image, data))
            return false;

        // Rewritten only when the bytes differ, so an unchanged picture keeps its file time.
        return file.replaceWithData (data.getData(), data.getDataSize());
    }

    // Returns the exit code so that main can report and leave in one statement.
    int fail (const juce::String& message)
    {
        std::cerr << "ArtworkGenerator: " << message << std::endl;
        return 1;
    }
}

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    if (args.isEmpty() || args[0].startsWith ("-"))
        return fail ("usage: ArtworkGenerator <resources folder> [--preview <folder>]");

    const juce::File outFolder (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    // The index is -1 when the option is absent. If no folder follows it, previewFolder stays an
    // empty File, which the steps below take as no preview.
    const auto previewIndex = args.indexOf ("--preview");
    const auto previewFolder = previewIndex > 0 && previewIndex + 1 < args.size()
                                 ? juce::File::getCurrentWorkingDirectory().getChildFile (args[previewIndex + 1])
                                 : juce::File();

    const auto fonts = art::loadFonts (juce::File ("/usr/share/fonts/truetype/dejavu"));

    // Checked before the output folder is created, so a run without the fonts leaves nothing
    // behind.
    if (! fonts.isValid())
        return fail ("DejaVu Sans not found in /usr/share/fonts/truetype/dejavu (install fonts-dejavu-core)");

    if (! outFolder.createDirectory())
        return fail ("cannot create " + outFolder.getFullPathName());

    art::ImageSet images;
    art::drawPanels (fonts, images);
    art::drawButtons (fonts, images);
    art::drawKnobs (images);

    for (const auto& [name, image] : images)
        if (! writePng (image, outFolder.getChildFile (name + ".png")))
            return fail ("cannot write " + name + ".png");

    const auto shapes = art::iconShapes (fonts);
    std::map<juce::String, juce::String> icons;

    for (const auto& [name, shape] : shapes)
    {
        // The SVG text is kept because the icon check and the mock-ups read it again.
        icons[name] = art::toSvg (shape);

        // Written as UTF-8 without a byte order mark and with plain line feeds, whatever the
        // platform.
        if (! outFolder.getChildFile (name + ".svg").replaceWithText (icons[name], false, false, "\n"))
            return fail ("cannot write " + name + ".svg");
    }

    juce::File iconSheet;

    if (previewFolder != juce::File())
    {
        previewFolder.createDirectory();
        iconSheet = previewFolder.getChildFile ("icons.png");
    }

    // Runs with or without a preview, after the files are written: a fault gives exit code 1 but
    // leaves them in place.
    const auto faults = art::checkIcons (shapes, icons, iconSheet);

    if (faults.isNotEmpty())
        return fail (faults);

    if (previewFolder != juce::File())
    {
        // The usual look, then the ends of the knobs' ranges in the other modes.
        const float usual[] { 0.7f, 0.7f, 0.7f }, low[] { 0.0f, 0.5f, 0.0f }, high[] { 1.0f, 0.0f, 1.0f };
        // The position of a view is also its mode index. Pointers to whole arrays keep the length
        // of three that composeMockup demands.
        const std::pair<const char*, const float (*)[3]> views[] { { "mockup", &usual }, { "mockup_passive", &low }, { "mockup_combo", &high } };

        for (size_t i = 0; i < std::size (views); ++i)
            if (! writePng (art::composeMockup (fonts, images, icons, i, *views[i].second),
                            previewFolder.getChildFile (juce::String (views[i].first) + ".png")))
                return fail ("cannot write the mock-up");
    }

    std::cout << "Wrote " << images.size() << " pictures and " << icons.size() << " icons to "
              << outFolder.getFullPathName() << std::endl;
    return 0;
}
