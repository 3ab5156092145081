# JUCE's own modules warn under GCC 12, so the strict warning set (and -Werror, when asked for)
# applies only to this project's own translation units, never to JUCE's.
option(VENDRAKE3_WERROR "Treat warnings in the project's own sources as errors" OFF)

set(VENDRAKE3_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wsign-compare -Wunreachable-code
                            -Woverloaded-virtual -Wreorder -Wno-ignored-qualifiers)
if(VENDRAKE3_WERROR)
    list(APPEND VENDRAKE3_WARNING_FLAGS -Werror)
endif()

# vendrake3_own_warnings(<target> <source>...): the sources named are compiled with the
# project's warning set inside <target>.
function(vendrake3_own_warnings target)
    foreach(src IN LISTS ARGN)
        set_property(SOURCE ${src} TARGET_DIRECTORY ${target}
                     APPEND PROPERTY COMPILE_OPTIONS ${VENDRAKE3_WARNING_FLAGS})
    endforeach()
endfunction()

# vendrake3_quiet_juce_sources(): silences the warnings that JUCE's own sources give in a Release
# build, at those sources only. The VST3 SDK bundled with JUCE (fstring.cpp, compiled into the
# VST3 wrapper) copies a string of a length that GCC cannot bound and warns about it when it
# inlines the copy. With link-time optimisation that happens at the link, where the options of the
# compile no longer apply and a link option would silence our code too; so the wrapper, which
# only forwards the host's calls into the shared code, is compiled without it.
function(vendrake3_quiet_juce_sources)
    if(NOT TARGET Vendrake3_VST3 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()

    get_target_property(client_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set_property(SOURCE "${client_path}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
                 TARGET_DIRECTORY Vendrake3_VST3 APPEND PROPERTY COMPILE_OPTIONS -fno-lto -Wno-stringop-overflow)
endfunction()
