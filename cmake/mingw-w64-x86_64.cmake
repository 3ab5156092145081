# Cross-compiles for Windows x64 with Debian's MinGW-w64 (package g++-mingw-w64-x86-64-posix; the
# posix thread model is the one that gives std::thread and std::mutex).
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# JUCE's CMake package and its juceaide tool are the build machine's own: find_package(JUCE)
# is pointed at them with JUCE_DIR, since packages are otherwise searched for in the target's
# root only. Programs built here run under Wine (CTest and gtest discovery use it as emulator).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(vendrake3_mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${vendrake3_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${vendrake3_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER  ${vendrake3_mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${vendrake3_mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT JUCE_DIR)
    file(GLOB vendrake3_host_juce_configs /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake /usr/lib/cmake/JUCE-*/JUCEConfig.cmake)
    if(vendrake3_host_juce_configs)
        list(GET vendrake3_host_juce_configs 0 vendrake3_host_juce_config)
        get_filename_component(vendrake3_host_juce_dir "${vendrake3_host_juce_config}" DIRECTORY)
        set(JUCE_DIR "${vendrake3_host_juce_dir}" CACHE PATH "The build machine's JUCE CMake package")
    endif()
endif()

find_program(vendrake3_wine NAMES wine wine64)
if(vendrake3_wine)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${vendrake3_wine}")
endif()
