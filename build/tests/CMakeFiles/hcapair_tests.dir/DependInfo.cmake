
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tests/end_to_end_test.cpp" "tests/CMakeFiles/hcapair_tests.dir/end_to_end_test.cpp.o" "gcc" "tests/CMakeFiles/hcapair_tests.dir/end_to_end_test.cpp.o.d"
  "/work/main/tests/format_test.cpp" "tests/CMakeFiles/hcapair_tests.dir/format_test.cpp.o" "gcc" "tests/CMakeFiles/hcapair_tests.dir/format_test.cpp.o.d"
  "/work/main/tests/reader_test.cpp" "tests/CMakeFiles/hcapair_tests.dir/reader_test.cpp.o" "gcc" "tests/CMakeFiles/hcapair_tests.dir/reader_test.cpp.o.d"
  "/work/main/tests/stats_test.cpp" "tests/CMakeFiles/hcapair_tests.dir/stats_test.cpp.o" "gcc" "tests/CMakeFiles/hcapair_tests.dir/stats_test.cpp.o.d"
  "/work/main/tests/tool_runner.cpp" "tests/CMakeFiles/hcapair_tests.dir/tool_runner.cpp.o" "gcc" "tests/CMakeFiles/hcapair_tests.dir/tool_runner.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/CMakeFiles/hcapair_core.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
