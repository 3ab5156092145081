namespace MyPresetValidity
{
    const juce::XmlElement* findExtrasElement (const juce::XmlElement& root) noexcept
    {
        // XmlElement::getChildByName compares ignoring case too, but asserts in debug builds when
        // the case differs, and files written by hand may well say "EXTRAS".
        for (auto* child : root.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (MyPresetTags::extras))
                return child;

        return nullptr;
    }

    int readPluginId (const juce::XmlElement& extras)
    {
        return extras.getIntAttribute (MyPresetTags::pluginId, 0);
    }

    bool hasAcceptedPluginId (const juce::XmlElement& root, const std::vector<int>& acceptedPluginIds)
    {
        const auto* extras = findExtrasElement (root);

        if (extras == nullptr)
            return false;

        const auto id = readPluginId (*extras);
        return std::find (acceptedPluginIds.begin(), acceptedPluginIds.end(), id) != acceptedPluginIds.end();
    }

    bool isValidPresetFile (const juce::File& file, const std::vector<int>& acceptedPluginIds)
    {
        const auto root = MyPresetFileReader::read (file);
        return root != nullptr && hasAcceptedPluginId (*root, acceptedPluginIds);
    }
}
