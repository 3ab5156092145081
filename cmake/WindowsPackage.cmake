# The Windows plug-ins and app as they ship, cross-built with MinGW-w64.
#
# Version resource: juceaide writes one from juce_add_plugin's names and version
# (JuceLibraryCode/resources.rc), but JUCE's CMake compiles it into app targets only (the
# Standalone, whose rule writes it), never into a plug-in module. The plug-in DLLs get the same
# file, so that Windows and hosts show their maker and version.
#
# Debug information: MinGW's static runtime and libraries bring debug sections, and the link keeps
# a symbol table, about 5.5 MB per binary that no user's tool reads; Release binaries are linked
# stripped.
function(vendrake3_windows_package shared_code_target)
    if(NOT TARGET ${shared_code_target}_Standalone)
        message(FATAL_ERROR "the plug-ins' version resource is written by the Standalone's rule")
    endif()

    get_target_property(generated ${shared_code_target} JUCE_GENERATED_SOURCES_DIRECTORY)

    foreach(format VST VST3 AAX)
        if(TARGET ${shared_code_target}_${format})
            target_sources(${shared_code_target}_${format} PRIVATE "${generated}/resources.rc")
        endif()
    endforeach()

    foreach(format VST VST3 AAX Standalone)
        if(TARGET ${shared_code_target}_${format})
            target_link_options(${shared_code_target}_${format} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
        endif()
    endforeach()
endfunction()
