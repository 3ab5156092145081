# The Windows host's tests, run under Wine from tests/host/CMakeLists.txt. Every one of them
# points the registry's folders somewhere, so they run one at a time (vendrake3_add_windows_tests).
vendrake3_windows_test_program(Vendrake3Host)

# The Standalone app is started by one of the tests.
target_compile_definitions(Vendrake3Host PRIVATE
    VENDRAKE3_STANDALONE_APP="$<GENEX_EVAL:$<TARGET_PROPERTY:Vendrake3_Standalone,JUCE_PLUGIN_ARTEFACT_FILE>>")
add_dependencies(Vendrake3Host Vendrake3_Standalone)

# The version resources of the plug-in and the app are read as Windows reads them.
target_link_libraries(Vendrake3Host PRIVATE version)

# The plug-in's copy of JUCE logs its assertions with OutputDebugString, which Wine prints on its
# seh channel: shown, the output check sees them.
set(vendrake3_wine_debug_output "WINEDEBUG=set:-all,warn+seh")

vendrake3_add_windows_tests(Vendrake3Host
    TEST_FILTER "-CrossBuild.*:InstalledFolders.*"
    PROPERTIES
        FAIL_REGULAR_EXPRESSION "${vendrake3_host_fail_output}"
        ENVIRONMENT_MODIFICATION "${vendrake3_wine_debug_output}")

# The comparison with the Linux build: its host program, given as VENDRAKE3_LINUX_HOST (scripts/test
# does), writes the reference before the Windows host reads it, and restores the Windows state after.
set(VENDRAKE3_LINUX_HOST "" CACHE FILEPATH "The Linux build's Vendrake3Host, for the comparison of the two builds")
set(vendrake3_cross_build_dir "${CMAKE_CURRENT_BINARY_DIR}/cross-build")

if(VENDRAKE3_LINUX_HOST)
    foreach(step LinuxWritesTheReference LinuxRestoresTheWindowsState)
        add_test(NAME CrossBuild.${step} COMMAND "${VENDRAKE3_LINUX_HOST}" --gtest_filter=CrossBuild.${step})
        set_tests_properties(CrossBuild.${step} PROPERTIES
            LABELS "linux"
            ENVIRONMENT "VENDRAKE3_CROSS_BUILD_DIR=${vendrake3_cross_build_dir}"
            FAIL_REGULAR_EXPRESSION "${vendrake3_host_fail_output}")
    endforeach()

    set_tests_properties(CrossBuild.LinuxWritesTheReference PROPERTIES FIXTURES_SETUP linux_reference)
    set_tests_properties(CrossBuild.LinuxRestoresTheWindowsState PROPERTIES FIXTURES_REQUIRED windows_state)

    vendrake3_add_windows_tests(Vendrake3Host
        TEST_FILTER "CrossBuild.*"
        PROPERTIES
            FAIL_REGULAR_EXPRESSION "${vendrake3_host_fail_output}"
            ENVIRONMENT "VENDRAKE3_CROSS_BUILD_DIR=${vendrake3_cross_build_dir}"
            ENVIRONMENT_MODIFICATION "${vendrake3_wine_debug_output}"
            FIXTURES_REQUIRED linux_reference
            FIXTURES_SETUP windows_state)
else()
    message(STATUS "VENDRAKE3_LINUX_HOST not given: no comparison with the Linux build")
endif()

# The folders as an installer leaves them in the registry, set with Wine's own reg tool, and as a
# machine without them has them.
foreach(case ValuesSet ValuesMissing)
    add_test(NAME WineRegistry.${case}
             COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/registry-case" ${case}
                     "${CMAKE_CROSSCOMPILING_EMULATOR}" "$<TARGET_FILE:Vendrake3Host>" "$<TARGET_FILE:Vendrake3Tests>")
    set_tests_properties(WineRegistry.${case} PROPERTIES
        LABELS "windows;host"
        RESOURCE_LOCK wine_registry
        FAIL_REGULAR_EXPRESSION "${vendrake3_host_fail_output}")
endforeach()

# The shipped binaries carry no debug sections and no symbol table.
foreach(binary Vendrake3_VST3 Vendrake3_Standalone)
    add_test(NAME WindowsPackage.${binary}IsStripped COMMAND "${CMAKE_OBJDUMP}" --section-headers --syms "$<TARGET_FILE:${binary}>")
    set_tests_properties(WindowsPackage.${binary}IsStripped PROPERTIES
        LABELS "windows"
        PASS_REGULAR_EXPRESSION "SYMBOL TABLE:[\r\n]+no symbols"
        FAIL_REGULAR_EXPRESSION "\\.debug_")
endforeach()
