#pragma once

#include "GuiTestHelpers.h"

/* The frame of the toolkit's gallery pictures: captioned cells in a grid, each showing one
   component, written to a PNG for a reviewer to look at. */
namespace gallery
{
    class Grid : public juce::Component
    {
    public:
        static constexpr int captionH = 18;

        Grid (int cellWidth, int cellHeight, int numColumns, juce::Colour cellFill)
            : cellW (cellWidth), cellH (cellHeight), columns (numColumns), cellFillColour (cellFill) {}

        struct Cell
        {
            juce::String caption;
            juce::Component* component;
            juce::Rectangle<int> area;
        };

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff0d0f12));

            for (const auto& cell : cells)
            {
                g.setColour (cellFillColour);
                g.fillRect (cell.area.reduced (2));
                g.setColour (juce::Colours::lightgrey);
                g.setFont (12.0f);
                g.drawText (cell.caption, cell.area.reduced (6, 2).removeFromTop (captionH), juce::Justification::centredLeft, true);
            }
        }

        /** Where a cell's component may draw: the cell without its border and caption. */
        static juce::Rectangle<int> contentOf (juce::Rectangle<int> cellArea)
        {
            return cellArea.reduced (8).withTrimmedTop (captionH);
        }

        /** The content area of the next cell in reading order. A cell wider than one column
            starts a new row; the grid grows to hold it. */
        juce::Rectangle<int> nextContentArea (int spanColumns = 1, int spanRows = 1) const
        {
            auto [row, column] = nextPosition (spanColumns);
            return contentOf ({ column * cellW, row * cellH, spanColumns * cellW, spanRows * cellH });
        }

        /** Records the cell for a component placed in nextContentArea (same spans), and sizes
            the grid around every cell. */
        void addCell (const juce::String& caption, juce::Component& component, int spanColumns = 1, int spanRows = 1)
        {
            auto [row, column] = nextPosition (spanColumns);
            cells.push_back ({ caption, &component, { column * cellW, row * cellH, spanColumns * cellW, spanRows * cellH } });

            if (row != nextRow)
                rowHeight = 0;   // a wide cell began a new row

            nextRow = row;
            nextColumn = column + spanColumns;
            rowHeight = juce::jmax (rowHeight, spanRows);

            if (nextColumn >= columns)
            {
                nextRow += rowHeight;
                nextColumn = 0;
                rowHeight = 0;
            }

            setSize (columns * cellW, (nextRow + rowHeight) * cellH);
        }

        int getNumColumns() const noexcept     { return columns; }

        std::vector<Cell> cells;

    private:
        std::pair<int, int> nextPosition (int spanColumns) const
        {
            if (spanColumns > 1 && nextColumn != 0)
                return { nextRow + rowHeight, 0 };

            return { nextRow, nextColumn };
        }

        const int cellW, cellH, columns;
        const juce::Colour cellFillColour;
        int nextRow = 0, nextColumn = 0, rowHeight = 0;
    };

    /** A cell that paints through a function, for drawing calls that need no component of their own. */
    struct PaintCell : public juce::Component
    {
        explicit PaintCell (std::function<void (juce::Graphics&, juce::Rectangle<int>)> p) : painter (std::move (p)) {}
        void paint (juce::Graphics& g) override   { painter (g, getLocalBounds()); }
        std::function<void (juce::Graphics&, juce::Rectangle<int>)> painter;
    };

    /** A grid that owns its cells' components and gives each its look-and-feel. The gallery's
        destructor calls releaseCells, so that the components end before the look-and-feels and
        whatever else of the gallery they use. */
    class OwningGrid : public Grid
    {
    public:
        using Grid::Grid;

    protected:
        /** Shows the component in the next cell: in its whole content area, or at placement
            (relative to the content area) when one is given. */
        template <typename ComponentType>
        ComponentType& add (const juce::String& caption, std::unique_ptr<ComponentType> component,
                            juce::LookAndFeel* look, juce::Rectangle<int> placement = {})
        {
            auto& ref = *component;
            auto area = nextContentArea();

            if (! placement.isEmpty())
                area = placement + area.getPosition();

            ref.setLookAndFeel (look);
            addAndMakeVisible (ref);

            // MyVectorButton hides setBounds to refit its paths: call its own.
            if constexpr (std::is_base_of_v<MyVectorButton, ComponentType>)
                ref.setBounds (area.getX(), area.getY(), area.getWidth(), area.getHeight());
            else
                ref.setBounds (area);

            addCell (caption, ref);
            owned.push_back (std::move (component));
            return ref;
        }

        PaintCell& addPainter (const juce::String& caption, juce::LookAndFeel* look,
                               std::function<void (juce::Graphics&, juce::Rectangle<int>)> painter)
        {
            return add (caption, std::make_unique<PaintCell> (std::move (painter)), look);
        }

        void releaseCells()
        {
            for (auto& cell : cells)
                cell.component->setLookAndFeel (nullptr);

            cells.clear();
            owned.clear();
        }

    private:
        std::vector<std::unique_ptr<juce::Component>> owned;
    };

    /** Snapshots the grid into <build>/tests/<fileName>, then checks that every cell's content
        area holds more than minPixels pixels besides the cell colour. */
    inline void writeAndCheck (Grid& grid, juce::Colour cellColour, const juce::String& fileName, int minPixels)
    {
        const auto picture = grid.createComponentSnapshot (grid.getLocalBounds(), false, 1.0f);

        const auto file = testsupport::buildTreeFile (VENDRAKE3_TEST_BINARY_DIR).getChildFile (fileName);
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
        }
        EXPECT_GT (file.getSize(), 1000);

        for (const auto& cell : grid.cells)
        {
            const auto content = Grid::contentOf (cell.area);
            int differing = 0;

            for (int y = content.getY(); y < content.getBottom(); ++y)
                for (int x = content.getX(); x < content.getRight(); ++x)
                    if (picture.getPixelAt (x, y) != cellColour)
                        ++differing;

            EXPECT_GT (differing, minPixels) << cell.caption;
        }
    }
}
