/*
 * Checks MyAboutScreen from construction to mouse input: default texts and child order, layout at
 * two sizes, content setters, background painting and the two clickable link areas. Layout
 * expectations are held in a table that one helper compares with the live child components. The
 * link tests replace the screen's open callbacks with recorders, so a click leaves a text entry
 * instead of launching a browser or a viewer. Whether the manual opens also depends on the disk,
 * so that test creates and removes the file as it goes.
 */
#include "GuiTestHelpers.h"

namespace
{
    using R = juce::Rectangle<int>;

    // Expected geometry in whole pixels for one screen size. Rows in both arrays run version, web,
    // manual, the same order as the pointer arrays in expectLayout.
    struct Layout
    {
        R panel, title, divider;
        float titleFont, panelCorner;
        R captions[3], values[3];
    };

    void expectLayout (MyAboutScreen& screen, const Layout& expected)
    {
        EXPECT_EQ (screen.panel.getBounds(), expected.panel);
        EXPECT_FLOAT_EQ (screen.panel.cornerSize, expected.panelCorner);
        EXPECT_EQ (screen.titleLabel.getBounds(), expected.title);
        EXPECT_FLOAT_EQ (screen.titleLabel.getFont().getHeight(), expected.titleFont);
        EXPECT_EQ (screen.divider.getBounds(), expected.divider);
        // The divider's corner stays at 1 whatever the screen size, so it is not part of Layout.
        EXPECT_FLOAT_EQ (screen.divider.cornerSize, 1.0f);

        juce::Label* captions[] = { &screen.versionCaption, &screen.webCaption, &screen.manualCaption };
        juce::Component* values[] = { &screen.versionLabel, &screen.webLinkButton, &screen.manualLinkButton };

        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (captions[i]->getBounds(), expected.captions[i]) << "row " << i;
            // A caption's font is as tall as its box, so the expected height comes from the
            // rectangle and needs no field of its own.
            EXPECT_FLOAT_EQ (captions[i]->getFont().getHeight(), (float) expected.captions[i].getHeight()) << "row " << i;
            EXPECT_EQ (values[i]->getBounds(), expected.values[i]) << "row " << i;
        }

        // Only the version row shows its value in a label. The other two values are link buttons,
        // so their fonts are not compared here.
        EXPECT_FLOAT_EQ (screen.versionLabel.getFont().getHeight(), (float) expected.values[0].getHeight());
    }
}

TEST (AboutScreen, StartsWithPlaceholderTextsAndItsChildrenInOrder)
{
    MyAboutScreen screen;

    EXPECT_EQ (screen.titleLabel.getText(), "Title Here");
    EXPECT_EQ (screen.versionCaption.getText(), "Version:");
    EXPECT_EQ (screen.versionLabel.getText(), "Version Here");
    EXPECT_EQ (screen.webCaption.getText(), "URL:");
    EXPECT_EQ (screen.manualCaption.getText(), "Manual:");
    EXPECT_EQ (screen.titleLabel.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (screen.versionCaption.getJustificationType(), juce::Justification::right);
    EXPECT_EQ (screen.versionLabel.getJustificationType(), juce::Justification::left);
    EXPECT_EQ (screen.webLinkButton.findColour (juce::HyperlinkButton::textColourId), juce::Colour (juce::Colours::lightblue));
    EXPECT_EQ (screen.panel.outlineColour, juce::Colour (juce::Colours::lightgrey));
    EXPECT_EQ (screen.panel.fillColour, juce::Colour (juce::Colours::transparentBlack));
    // This is the value before any layout. Once the screen has a size, the corner follows its
    // height, for instance 50 at a height of 400.
    EXPECT_FLOAT_EQ (screen.panel.cornerSize, 150.0f);
    EXPECT_EQ (screen.divider.fillColour, juce::Colour (juce::Colours::darkgrey));
    EXPECT_FLOAT_EQ (screen.divider.outlineThickness, 0.0f);
    EXPECT_TRUE (screen.webLinkArea.isEmpty() && screen.manualLinkArea.isEmpty());

    // Children are listed from back to front, so the panel has to come first or it would be drawn
    // over the texts and links.
    const std::vector<juce::Component*> expectedOrder { &screen.panel, &screen.divider, &screen.titleLabel,
        &screen.versionCaption, &screen.versionLabel, &screen.webCaption, &screen.webLinkButton,
        &screen.manualCaption, &screen.manualLinkButton };

    EXPECT_EQ (screen.getChildren(), juce::Array<juce::Component*> (expectedOrder.data(), (int) expectedOrder.size()));

    for (auto* child : expectedOrder)
        EXPECT_TRUE (child->isVisible());
}

TEST (AboutScreen, LayoutScalesWithHeight)
{
    MyAboutScreen screen;

    screen.setSize (600, 400);
    // Rows are 22 high with a gap of 8, so their tops step by 30: 87, 117, 147. The title's side
    // margins are equal: 75 + 450 + 75 = 600.
    expectLayout (screen, { R (10, 10, 580, 380), R (75, 22, 450, 35), R (60, 60, 480, 3), 32.0f, 50.0f,
                            { R (15, 87, 75, 22), R (15, 117, 75, 22), R (15, 147, 75, 22) },
                            { R (95, 87, 475, 22), R (95, 117, 475, 22), R (95, 147, 475, 22) } });

    // Half the height: k = 0.5; w0 = 37, h0 = 11, gap 4, every size truncated.
    screen.setSize (300, 200);
    // Row tops now step by 11 + 4 = 15, and the title still fills the width with 37 + 226 + 37 =
    // 300. Truncation turns 37.5 into 37, so rounding to nearest would fail here. The divider
    // remains 3 high.
    expectLayout (screen, { R (5, 5, 290, 190), R (37, 11, 226, 17), R (30, 30, 240, 3), 16.0f, 25.0f,
                            { R (7, 43, 37, 11), R (7, 58, 37, 11), R (7, 73, 37, 11) },
                            { R (46, 43, 238, 11), R (46, 58, 238, 11), R (46, 73, 238, 11) } });
}

TEST (AboutScreen, ContentSettersFillTextsAndLinks)
{
    MyAboutScreen screen;
    screen.setTitle ("Vendrake 3");
    screen.setVersion ("3.0.1 - VST3");
    screen.setWebLink (juce::URL ("https://www.example.com/product"));

    // An absolute path of the platform the test runs on.
    const auto manual = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("Application Support/Kelmor/Vendrake 3/Vendrake_3_manual.pdf");
    // One call has three visible results: the stored path, the button text and the link URL.
    screen.setManualPath (manual.getFullPathName());

    EXPECT_EQ (screen.titleLabel.getText(), "Vendrake 3");
    EXPECT_EQ (screen.versionLabel.getText(), "3.0.1 - VST3");
    EXPECT_EQ (screen.webLinkButton.getURL(), juce::URL ("https://www.example.com/product"));
    EXPECT_EQ (screen.webLinkButton.getButtonText(), "https://www.example.com/product");
    EXPECT_EQ (screen.manualPath, manual.getFullPathName());
    EXPECT_EQ (screen.manualLinkButton.getButtonText(), manual.getFullPathName());

    // The manual link is a file URL that leads back to the same file, blanks and all.
    const auto link = screen.manualLinkButton.getURL();
    EXPECT_TRUE (link.isLocalFile());
    EXPECT_TRUE (link.toString (false).startsWith ("file://"));
    EXPECT_EQ (link.getLocalFile(), manual);

    // A relative path cannot be turned into a file URL, so the earlier link is cleared rather than
    // left pointing at the old manual.
    screen.setManualPath ("not/absolute");
    EXPECT_TRUE (screen.manualLinkButton.getURL().isEmpty());
}

TEST (AboutScreen, PaintsADarkTranslucentBackground)
{
    MyAboutScreen screen;
    screen.setSize (200, 100);
    guitest::Canvas canvas (200, 100);
    // Calling paint directly draws the screen's own background without its children, so the
    // sampled pixel is not covered by the panel or a label.
    screen.paint (canvas.g);

    EXPECT_EQ (canvas.at (100, 50).getAlpha(), 0xe6);
    // Alpha was checked above (0xe6 is 230 of 255, about 90 %), so it is forced to opaque here to
    // compare the colour alone.
    EXPECT_EQ (canvas.at (100, 50).withAlpha ((juce::uint8) 0xff), juce::Colour (juce::Colours::black));
}

TEST (AboutScreen, LinkAreasSetTheCursorAndOpenTheirTargets)
{
    testsupport::ScopedDataHome home;
    const auto manual = home.dataHome().getChildFile ("Vendrake_3_manual.pdf");

    MyAboutScreen screen;
    screen.setSize (400, 400);
    screen.webLinkArea = { 10, 10, 100, 20 };
    // The web area covers x 10..109 and the manual area x 50..149, both over y 10..29. That gives
    // one spot for each link alone and one for both.
    screen.manualLinkArea = { 50, 10, 100, 20 };   // overlaps the web area at x 50..109

    std::vector<juce::String> opened;
    screen.openWebPage = [&] (const juce::URL& u) { opened.push_back ("web " + u.toString (false)); };
    screen.openManual = [&] (const juce::File& f) { opened.push_back ("manual " + f.getFileName()); };

    // Sends a move and reports whether the hand cursor is now showing. Alternating hits and misses
    // proves that the cursor is also set back.
    const auto move = [&] (float x, float y)
    {
        screen.mouseMove (guitest::mouseEvent (screen, { x, y }));
        return screen.getMouseCursor() == juce::MouseCursor::PointingHandCursor;
    };

    EXPECT_FALSE (move (5.0f, 5.0f));
    EXPECT_TRUE (move (10.0f, 10.0f));      // left and top edges belong to the area
    EXPECT_TRUE (move (140.0f, 25.0f));
    EXPECT_FALSE (move (150.0f, 15.0f));    // right edge does not
    EXPECT_FALSE (move (20.0f, 30.0f));     // nor the bottom edge
    EXPECT_TRUE (move (20.4f, 29.4f));      // rounded to (20, 29)

    const auto click = [&] (float x, float y)
    {
        // Cleared before each click, so the result holds only what this click opened.
        opened.clear();
        screen.mouseDown (guitest::mouseEvent (screen, { x, y }));
        return opened;
    };

    // No web link and no manual yet: nothing opens.
    screen.setManualPath (manual.getFullPathName());
    // The point lies in both areas. The manual path is set, but its file does not exist yet, and
    // the web link is still empty.
    EXPECT_TRUE (click (60.0f, 15.0f).empty());

    screen.setWebLink (juce::URL ("https://www.example.com"));
    testsupport::writeTextFile (manual, "%PDF");

    // Areas are tested independently, so a click on the overlap opens both targets, the web page
    // first.
    EXPECT_EQ (click (60.0f, 15.0f), (std::vector<juce::String> { "web https://www.example.com", "manual Vendrake_3_manual.pdf" }));
    EXPECT_EQ (click (20.0f, 15.0f), std::vector<juce::String> { "web https://www.example.com" });
    EXPECT_EQ (click (120.0f, 15.0f), std::vector<juce::String> { "manual Vendrake_3_manual.pdf" });
    EXPECT_TRUE (click (200.0f, 200.0f).empty());

    // A folder where the manual should be is not opened.
    manual.deleteFile();
    // The path exists again but as a directory, so a check for mere existence would not be enough
    // to pass.
    manual.createDirectory();
    EXPECT_TRUE (click (120.0f, 15.0f).empty());
}
