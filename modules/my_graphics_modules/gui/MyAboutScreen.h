#pragma once

/**
    An information panel: product name, version, a link to the product web page and a link to
    the user manual. The owner fills in the texts and links; the layout scales with the height
    (sizes are given for a height of layoutHeight).

    webLinkArea and manualLinkArea are optional clickable areas in the screen's own coordinates;
    the hyperlink buttons open their links by themselves. Message thread only.
*/
class MyAboutScreen : public juce::Component
{
public:
    MyAboutScreen();

    void setTitle (juce::String title);
    void setVersion (juce::String version);
    void setWebLink (juce::URL url);

    /** The manual's full path; its link is a file URL made from the path (none for a path that
        is not absolute). */
    void setManualPath (juce::String path);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::URL webLink;
    juce::String manualPath;
    MyRoundedRectangle panel, divider;
    juce::Rectangle<int> webLinkArea, manualLinkArea;
    juce::Label titleLabel, versionCaption, versionLabel, webCaption;
    juce::HyperlinkButton webLinkButton;
    juce::Label manualCaption;
    juce::HyperlinkButton manualLinkButton;
    float layoutHeight = 400.0f;

    /** How the link areas open their targets; replaceable so that tests need not start a
        browser or a viewer. */
    std::function<void (const juce::URL&)> openWebPage = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
    std::function<void (const juce::File&)> openManual = [] (const juce::File& file) { file.startAsProcess(); };

private:
    juce::File getManualFile() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyAboutScreen)
};
