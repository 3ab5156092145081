// Lays out an information panel with a title, a version and two links on a dimmed background. The
// constructor styles and adds the children, the setters fill in their texts and targets, and
// resized places everything in proportion to the height. Mouse handling for the two optional link
// areas is separate from the hyperlink buttons: it uses the stored webLink and manualPath, so the
// setters keep both the field and the button up to date.
MyAboutScreen::MyAboutScreen()
{
    panel.fillColour = juce::Colours::transparentBlack;
    panel.outlineColour = juce::Colours::lightgrey;
    panel.cornerSize = 150.0f;
    panel.outlineThickness = 3.0f;

    divider.fillColour = juce::Colours::darkgrey;
    divider.outlineColour = juce::Colours::transparentBlack;
    divider.outlineThickness = 0.0f;

    const auto setUpLabel = [] (juce::Label& label, const juce::String& text, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (justification);
    };

    setUpLabel (titleLabel, "Title Here", juce::Justification::centred);
    setUpLabel (versionCaption, "Version:", juce::Justification::right);
    setUpLabel (versionLabel, "Version Here", juce::Justification::left);
    setUpLabel (webCaption, "URL:", juce::Justification::right);
    setUpLabel (manualCaption, "Manual:", juce::Justification::right);

    for (auto* link : { &webLinkButton, &manualLinkButton })
    {
        link->setColour (juce::HyperlinkButton::textColourId, juce::Colours::lightblue);
        link->setJustificationType (juce::Justification::left);
    }

    // The order of adding is the stacking order: the panel and the divider come first so that they
    // stay behind the texts.
    for (auto* child : std::initializer_list<juce::Component*> { &panel, &divider, &titleLabel, &versionCaption, &versionLabel,
                                                                 &webCaption, &webLinkButton, &manualCaption, &manualLinkButton })
        addAndMakeVisible (child);
}

void MyAboutScreen::setTitle (juce::String title)
{
    titleLabel.setText (title, juce::dontSendNotification);
}

void MyAboutScreen::setVersion (juce::String version)
{
    versionLabel.setText (version, juce::dontSendNotification);
}

void MyAboutScreen::setWebLink (juce::URL url)
{
    webLink = url;
    webLinkButton.setURL (url);
    webLinkButton.setButtonText (url.toString (true));
}

void MyAboutScreen::setManualPath (juce::String path)
{
    manualPath = path;
    // The absolute path test comes first because juce::File expects a full path; other text gets
    // an empty URL but still appears as the button's text.
    manualLinkButton.setURL (juce::File::isAbsolutePath (path) ? juce::URL (juce::File (path)) : juce::URL());
    manualLinkButton.setButtonText (path);
}

juce::File MyAboutScreen::getManualFile() const
{
    // A path that is not absolute yields an empty File, which fails the existsAsFile test in
    // mouseDown.
    return juce::File::isAbsolutePath (manualPath) ? juce::File (manualPath) : juce::File();
}

//==============================================================================
void MyAboutScreen::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xe6));
}

void MyAboutScreen::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Lengths below are multiplied by k, so with layoutHeight at 400 a height of 800 doubles them.
    // The width only stretches the panel, the title, the divider and the value column.
    const auto k = h / layoutHeight;
    const auto t = [] (float v) { return (int) v; };

    panel.setBounds (t (10.0f * k), t (10.0f * k), t (w - 20.0f * k), t (h - 20.0f * k));
    panel.cornerSize = 50.0f * k;

    const auto w0 = t (75.0f * k);
    const auto h0 = t (22.0f * k);

    titleLabel.setFont (juce::Font (32.0f * k));
    titleLabel.setBounds (w0, h0, getWidth() - 2 * w0, t (35.0f * k));

    divider.setBounds (t (60.0f * k), t (60.0f * k), t (w - 120.0f * k), 3);
    divider.cornerSize = 1.0f;

    const auto x = t (15.0f * k);
    const auto gap = t (8.0f * k);
    // At k = 1 the title ends at 22 + 35 = 57, so the first row starts at 87.
    auto y = t ((float) titleLabel.getBottom() + 30.0f * k);

    // Places one caption and its value, then moves y down for the next call, so the order of the
    // calls is the order of the rows. At k = 1 the caption ends at 90, the value starts at 95 and
    // is w - 125 wide, which leaves 30 pixels at the right; the rows start at 87, 117 and 147.
    const auto placeRow = [&] (juce::Label& caption, juce::Component& value)
    {
        caption.setFont (juce::Font ((float) h0));
        caption.setBounds (x, y, w0, h0);

        const auto right = (float) caption.getRight();
        value.setBounds (t (right + 5.0f * k), y, t (w - (right + 35.0f * k)), h0);
        y = value.getY() + gap + value.getHeight();
    };

    // setFont also stops the buttons from sizing their font to their height.
    const juce::Font linkFont ((float) h0 * 0.6f);
    // placeRow sets only the caption's font, so the values get theirs here.
    versionLabel.setFont (juce::Font ((float) h0));
    webLinkButton.setFont (linkFont, false, juce::Justification::left);
    manualLinkButton.setFont (linkFont, false, juce::Justification::left);

    placeRow (versionCaption, versionLabel);
    placeRow (webCaption, webLinkButton);
    placeRow (manualCaption, manualLinkButton);
}

//==============================================================================
void MyAboutScreen::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position.roundToInt();
    // Both areas are empty until the owner sets them, and an empty rectangle contains no point, so
    // the normal cursor stays.
    const auto overLink = webLinkArea.contains (p) || manualLinkArea.contains (p);
    const auto wanted = overLink ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;

    if (getMouseCursor() != wanted)
        setMouseCursor (wanted);
}

void MyAboutScreen::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position.roundToInt();

    // The callbacks are replaceable and may be empty; calling an empty std::function would throw,
    // hence the null tests.
    if (webLinkArea.contains (p) && ! webLink.isEmpty() && openWebPage != nullptr)
        openWebPage (webLink);

    const auto manual = getManualFile();

    if (manualLinkArea.contains (p) && manual.existsAsFile() && openManual != nullptr)
        openManual (manual);
}
