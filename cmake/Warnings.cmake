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
