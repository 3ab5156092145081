# The tests of the Windows build: GoogleTest built from Debian's googletest source package with the
# MinGW compiler, and the test programs run under Wine (the toolchain's emulator) by CTest.
# tests/windows/wine-ctest creates the Wine prefix they run in; discovery waits for test time
# for that reason.
set(VENDRAKE3_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's sources (Debian: googletest)")

if(NOT EXISTS "${VENDRAKE3_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "no GoogleTest sources in ${VENDRAKE3_GOOGLETEST_SOURCE}: run scripts/setup-windows-deps")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${VENDRAKE3_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

include(GoogleTest)

# Opened by the shell in place of a document viewer or a file browser: records what it was given.
add_executable(Vendrake3ShellRecorder "${CMAKE_SOURCE_DIR}/tests/windows/ShellRecorder.cpp")
set_target_properties(Vendrake3ShellRecorder PROPERTIES OUTPUT_NAME ShellRecorder)

# Programs built with vendrake3_windows_test_program find the shell recorder; the tests of the
# folders read the machine-wide registry, which every program in the Wine prefix shares, so every
# Windows test holds one lock and no two run at once.
function(vendrake3_windows_test_program target)
    target_compile_definitions(${target} PRIVATE
        VENDRAKE3_SHELL_RECORDER="$<TARGET_FILE:Vendrake3ShellRecorder>")
    add_dependencies(${target} Vendrake3ShellRecorder)
endfunction()

# vendrake3_add_windows_tests(<target> [TEST_FILTER <filter>] [PROPERTIES <properties>...])
# One CTest test per GoogleTest case, for programs with few cases: each case starts the program
# under Wine anew, about half a second.
function(vendrake3_add_windows_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_FILTER" "PROPERTIES")

    if(NOT arg_TEST_FILTER)
        set(arg_TEST_FILTER "*")
    endif()

    gtest_discover_tests(${target}
        TEST_FILTER "${arg_TEST_FILTER}"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES LABELS windows RESOURCE_LOCK wine_registry ${arg_PROPERTIES})
endfunction()

# vendrake3_add_windows_test_run(<target> <filter>): the whole program as one CTest test, named
# <target>.UnderWine, for programs with many cases.
function(vendrake3_add_windows_test_run target filter)
    add_test(NAME ${target}.UnderWine COMMAND ${target} --gtest_filter=${filter})
    set_tests_properties(${target}.UnderWine PROPERTIES LABELS windows RESOURCE_LOCK wine_registry)
endfunction()
