# Windows x64 builds with MinGW-w64 (cmake/mingw-w64-x86_64.cmake). Debian's JUCE is built
# without its bundled zlib, libpng and libjpeg, so JUCE's modules compile against MinGW builds of
# them: zlib from Debian's libz-mingw-w64-dev, libpng, libjpeg-turbo and libFLAC as static
# libraries that scripts/setup-windows-deps builds from Debian's source packages into
# VENDRAKE3_WINDOWS_DEPS.
set(VENDRAKE3_WINDOWS_DEPS "${CMAKE_SOURCE_DIR}/build/windows-deps" CACHE PATH
    "Prefix of the static MinGW libraries built by scripts/setup-windows-deps")

foreach(library png16 jpeg)
    if(NOT EXISTS "${VENDRAKE3_WINDOWS_DEPS}/lib/lib${library}.a")
        message(FATAL_ERROR "no MinGW lib${library}.a in ${VENDRAKE3_WINDOWS_DEPS}: run scripts/setup-windows-deps")
    endif()
endforeach()

# pkg-config lookups (libFLAC, once a build asks for it) find the target's libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "${VENDRAKE3_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH "${VENDRAKE3_WINDOWS_DEPS}")

# Debian's JUCE asks for -lz, which would find the zlib DLL's import library before the static
# one; -static links every library statically, so the plug-in needs no MinGW DLL beside it.
add_link_options(-static)

add_library(vendrake3_windows_image_libraries INTERFACE)
target_include_directories(vendrake3_windows_image_libraries SYSTEM INTERFACE
    "${CMAKE_CURRENT_LIST_DIR}/windows-include"
    "${VENDRAKE3_WINDOWS_DEPS}/include")
target_link_libraries(vendrake3_windows_image_libraries INTERFACE
    "${VENDRAKE3_WINDOWS_DEPS}/lib/libpng16.a"
    "${VENDRAKE3_WINDOWS_DEPS}/lib/libjpeg.a"
    z)
