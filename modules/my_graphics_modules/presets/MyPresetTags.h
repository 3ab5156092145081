#pragma once

/**
    The names that the plug-in's state tree, its host state chunk and its preset files share, in
    one place: the processor writes them, the preset files carry them and the preset bar's
    validity check reads them.
*/
namespace MyPresetTags
{
    // The parameter tree's state: its root, one child per parameter.
    inline constexpr const char* parameters = "Parameters";
    inline constexpr const char* parameter = "PARAM";
    inline constexpr const char* id = "id";
    inline constexpr const char* value = "value";

    // The session children of the state, saved with the host project.
    inline constexpr const char* editor = "editor";
    inline constexpr const char* editorWidth = "size-x";
    inline constexpr const char* editorHeight = "size-y";
    inline constexpr const char* lastPreset = "lastpreset";
    inline constexpr const char* lastPresetName = "name";
    inline constexpr const char* description = "description";
    inline constexpr const char* notesTitle = "textTitle";
    inline constexpr const char* notesText = "textLong";
    inline constexpr const char* uiState = "uiState";

    // A preset file's identification element, always its last child.
    inline constexpr const char* extras = "Extras";
    inline constexpr const char* pluginVersion = "PluginVersion";
    inline constexpr const char* pluginId = "PluginID";
}
