# The tests of a Windows build, cross-built here and run under the emulator
# that the toolchain file names (wine):
# - the unit tests (with the table's fault cases against the Windows platform
#   file's calls) and the fuzz corpus replay, built with GoogleTest from its
#   sources (Debian's googletest package installs them);
# - given a native build of this tree, the end-to-end suites of all three
#   programs and the examples test, whose native drivers run the .exe files
#   under the emulator and derive what they must print from what the Linux
#   build prints, by the text-mode rules (alignment/text_mode.h).

set(HCAPAIR_GTEST_SOURCE /usr/src/googletest
    CACHE PATH "GoogleTest sources, built for the Windows tests")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${HCAPAIR_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)

include(GoogleTest)
add_executable(hcapair_unit_tests
  format_test.cpp
  reader_test.cpp
  stats_test.cpp
  literal_reference_test.cpp
  platform_test.cpp
  results_table_test.cpp
  significance_definition_test.cpp
  elementary_test.cpp
  rules_test.cpp
  text_mode_test.cpp
  formats/input_test.cpp
  table_faults_test.cpp
  fault_calls_windows.cpp)
# The fault cases run hcapair and hcabatch in-process.
target_link_libraries(hcapair_unit_tests PRIVATE hcapair_run hcabatch_run
                      gtest_main)
target_compile_definitions(hcapair_unit_tests PRIVATE
  HCAPAIR_FORMATS_DATA="${CMAKE_CURRENT_SOURCE_DIR}/formats/data")
# Listed when ctest runs, not when building: the build needs no emulator.
gtest_discover_tests(hcapair_unit_tests DISCOVERY_MODE PRE_TEST
                     DISCOVERY_TIMEOUT 120)

include(${CMAKE_CURRENT_SOURCE_DIR}/fuzzing/targets.cmake)
hcapair_fuzz_targets(REPLAY)

set(HCAPAIR_NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build CACHE PATH
    "A native build of this tree, whose end-to-end tests run against hcapair.exe")
set(native_tests ${HCAPAIR_NATIVE_BUILD}/tests/hcapair_tests)
if(NOT HCAPAIR_WINE)
  message(STATUS "No wine found: the end-to-end tests of hcapair.exe are left out")
elseif(NOT EXISTS ${HCAPAIR_NATIVE_BUILD}/CMakeCache.txt)
  message(STATUS "No native build in ${HCAPAIR_NATIVE_BUILD} "
                 "(HCAPAIR_NATIVE_BUILD): the end-to-end tests of hcapair.exe "
                 "are left out")
else()
  set(tool_environment
      HCAPAIR_TEST_TOOL=$<TARGET_FILE:hcapair>
      HCABATCH_TEST_TOOL=$<TARGET_FILE:hcabatch>
      HCAPLOT_TEST_TOOL=$<TARGET_FILE:hcaplot>
      HCAPAIR_TEST_EMULATOR=${HCAPAIR_WINE}
      WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml=
      LC_ALL=C.UTF-8)
  add_test(NAME windows_end_to_end
           COMMAND ${native_tests}
                   --gtest_filter=EndToEnd.*:HostileInput.*:WindowsBuild.*)
  # Several rounds: a race that loses a row may need more than one to show.
  add_test(NAME windows_parallel_runs
           COMMAND ${native_tests} --gtest_filter=ParallelRuns.*
                   --gtest_repeat=4)
  # hcabatch.exe and hcaplot.exe against what hcapair.exe and the Linux
  # builds give, and what only the Windows builds do. Left out: the cases that
  # run hcabatch in-process (the native one), need a Linux device (/dev/full)
  # or a pseudo-terminal, compare the system's own wording of an error, which
  # Windows words differently, or feed a 0x1A byte, which ends a Windows
  # text-mode read.
  add_test(NAME windows_batch_and_lists
           COMMAND ${native_tests}
                   --gtest_filter=BatchEndToEnd.*:BatchFormats.*:BatchOutputs.*:BatchPairRange.*:BatchParallelRuns.*:WindowsPrograms.*:-BatchOutputs.json_lines_that_fail_*:BatchOutputs.a_device_or_fifo_*:BatchEndToEnd.row_that_cannot_be_written_stops_the_batch:BatchEndToEnd.wrong_calls_are_usage_errors:BatchEndToEnd.progress_*)
  # Every real tool's file of the format tests, as it is and with CR LF:
  # hcabatch.exe's table, JSON Lines and messages and hcaplot.exe's pair
  # picture, the Linux builds' bytes.
  add_test(NAME windows_same_reading
           COMMAND ${native_tests} --gtest_filter=SameReading.*)
  add_test(NAME windows_pictures
           COMMAND ${HCAPAIR_NATIVE_BUILD}/tests/hcaplot_tests
                   --gtest_filter=Hcaplot.*:-Hcaplot.outside_text_*:Hcaplot.an_unusable_input_*:Hcaplot.standard_output_that_*)
  add_test(NAME windows_examples_match_expected_results
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/examples_test.sh
                   $<TARGET_FILE:hcapair> ${PROJECT_SOURCE_DIR})
  set_tests_properties(windows_end_to_end windows_parallel_runs
                       windows_batch_and_lists windows_same_reading
                       windows_pictures
                       windows_examples_match_expected_results
                       PROPERTIES ENVIRONMENT "${tool_environment}")
endif()

add_test(NAME windows_executable_imports_only_system_dlls
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows_imports_test.sh
                 ${CMAKE_OBJDUMP} $<TARGET_FILE:hcapair>
                 $<TARGET_FILE:hcabatch> $<TARGET_FILE:hcaplot>)
