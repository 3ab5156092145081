# Sanitizer builds instrument every target, JUCE's modules included, so the flags are set
# globally before any target exists.
if(VENDRAKE3_ASAN AND VENDRAKE3_TSAN)
    message(FATAL_ERROR "VENDRAKE3_ASAN and VENDRAKE3_TSAN cannot be combined")
endif()

# JUCE's MemoryBlock copies empty blocks with memcpy (nullptr, nullptr, 0), which the nonnull
# check reports although nothing is read or written; that one check is left out. So is the check of
# left shifts of negative values: JUCE's FLAC reader scales every negative sample of a 24-bit file
# that way (defined as two's complement by GCC, and by C++20).
if(VENDRAKE3_ASAN)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize=nonnull-attribute -fno-sanitize=shift-base
                        -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(VENDRAKE3_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# -flto=auto links in about half the time of plain -flto with GCC; sanitizer builds and the
# MinGW build (cmake/WindowsLibraries.cmake) skip it.
add_library(vendrake3_lto_flags INTERFACE)
if(NOT VENDRAKE3_ASAN AND NOT VENDRAKE3_TSAN AND NOT MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(vendrake3_lto_flags INTERFACE $<$<CONFIG:Release>:-flto=auto>)
    target_link_options(vendrake3_lto_flags INTERFACE $<$<CONFIG:Release>:-flto=auto>)
endif()
