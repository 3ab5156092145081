#pragma once

#include "GuiTestHelpers.h"

/* A grid of captioned cells, each showing one component, painted into a picture for a reviewer to
   look at. A gallery derives from GalleryGrid, adds its cells in its constructor and calls
   fitToCells; its destructor calls releaseCells, so that the cells' components end before what
   they use (the gallery's look-and-feels, states and sources). */
namespace guitest
{
    /** A cell that paints through a function, for drawing calls that need no component of their own. */
    struct PaintCell : public juce::Component
    {
        explicit PaintCell (std::function<void (juce::Graphics&, juce::Rectangle<int>)> p) : painter (std::move (p)) {}
        void paint (juce::Graphics& g) override   { painter (g, getLocalBounds()); }
        std::function<void (juce::Graphics&, juce::Rectangle<int>)> painter;
    };

    class GalleryGrid : public juce::Component
    {
    public:
        static constexpr int cellW = 150, cellH = 120, captionH = 18, columns = 8;
        static constexpr juce::uint32 panelArgb = 0xff1e2126;

        struct Cell
        {
            juce::String caption;
            juce::Component* component;
        };

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff0d0f12));

            for (size_t i = 0; i < cells.size(); ++i)
            {
                const auto area = cellArea ((int) i);
                g.setColour (juce::Colour (panelArgb));
                g.fillRect (area.reduced (2));
                g.setColour (juce::Colours::lightgrey);
                g.setFont (12.0f);
                g.drawText (cells[i].caption, area.reduced (6, 2).removeFromTop (captionH), juce::Justification::centredLeft, true);
            }
        }

        juce::Rectangle<int> cellArea (int index) const
        {
            return { (index % columns) * cellW, (index / columns) * cellH, cellW, cellH };
        }

        juce::Rectangle<int> contentArea (int index) const
        {
            return cellArea (index).reduced (8).withTrimmedTop (captionH);
        }

        std::vector<Cell> cells;

    protected:
        /** Shows the component in the next cell: in the whole content area, or at placement
            (relative to the content area) when one is given. */
        template <typename ComponentType>
        ComponentType& add (const juce::String& caption, std::unique_ptr<ComponentType> component,
                            juce::LookAndFeel* look, juce::Rectangle<int> placement = {})
        {
            auto& ref = *component;
            const auto index = (int) cells.size();
            auto area = contentArea (index);

            if (! placement.isEmpty())
                area = placement + area.getPosition();

            ref.setLookAndFeel (look);
            addAndMakeVisible (ref);

            // MyVectorButton hides setBounds to refit its paths: call its own.
            if constexpr (std::is_base_of_v<MyVectorButton, ComponentType>)
                ref.setBounds (area.getX(), area.getY(), area.getWidth(), area.getHeight());
            else
                ref.setBounds (area);

            cells.push_back ({ caption, &ref });
            owned.push_back (std::move (component));
            return ref;
        }

        PaintCell& addPainter (const juce::String& caption, juce::LookAndFeel* look,
                               std::function<void (juce::Graphics&, juce::Rectangle<int>)> painter)
        {
            return add (caption, std::make_unique<PaintCell> (std::move (painter)), look);
        }

        void fitToCells()
        {
            setSize (columns * cellW, ((int) cells.size() + columns - 1) / columns * cellH);
        }

        void releaseCells()
        {
            for (auto& cell : cells)
                cell.component->setLookAndFeel (nullptr);

            cells.clear();
            owned.clear();
        }

        std::vector<std::unique_ptr<juce::Component>> owned;
    };

    /** Paints the gallery into <build>/tests/<fileName> and checks that every cell drew something
        besides its panel and caption. */
    inline void writeAndCheckGallery (GalleryGrid& gallery, const juce::String& fileName)
    {
        const auto picture = gallery.createComponentSnapshot (gallery.getLocalBounds(), false, 1.0f);

        const auto file = juce::File (VENDRAKE3_TEST_BINARY_DIR).getChildFile (fileName);
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
        }
        EXPECT_GT (file.getSize(), 1000);

        for (size_t i = 0; i < gallery.cells.size(); ++i)
        {
            const auto content = gallery.contentArea ((int) i);
            int differing = 0;

            for (int y = content.getY(); y < content.getBottom(); ++y)
                for (int x = content.getX(); x < content.getRight(); ++x)
                    if (picture.getPixelAt (x, y) != juce::Colour (GalleryGrid::panelArgb))
                        ++differing;

            EXPECT_GT (differing, 20) << gallery.cells[i].caption;
        }
    }
}
