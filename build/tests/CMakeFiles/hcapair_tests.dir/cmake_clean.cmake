file(REMOVE_RECURSE
  "CMakeFiles/hcapair_tests.dir/end_to_end_test.cpp.o"
  "CMakeFiles/hcapair_tests.dir/end_to_end_test.cpp.o.d"
  "CMakeFiles/hcapair_tests.dir/format_test.cpp.o"
  "CMakeFiles/hcapair_tests.dir/format_test.cpp.o.d"
  "CMakeFiles/hcapair_tests.dir/reader_test.cpp.o"
  "CMakeFiles/hcapair_tests.dir/reader_test.cpp.o.d"
  "CMakeFiles/hcapair_tests.dir/stats_test.cpp.o"
  "CMakeFiles/hcapair_tests.dir/stats_test.cpp.o.d"
  "CMakeFiles/hcapair_tests.dir/tool_runner.cpp.o"
  "CMakeFiles/hcapair_tests.dir/tool_runner.cpp.o.d"
  "hcapair_tests"
  "hcapair_tests.pdb"
  "hcapair_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/hcapair_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
