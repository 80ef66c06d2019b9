
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/alignment/reader.cpp" "CMakeFiles/hcapair_core.dir/alignment/reader.cpp.o" "gcc" "CMakeFiles/hcapair_core.dir/alignment/reader.cpp.o.d"
  "/work/main/app/run.cpp" "CMakeFiles/hcapair_core.dir/app/run.cpp.o" "gcc" "CMakeFiles/hcapair_core.dir/app/run.cpp.o.d"
  "/work/main/report/format.cpp" "CMakeFiles/hcapair_core.dir/report/format.cpp.o" "gcc" "CMakeFiles/hcapair_core.dir/report/format.cpp.o.d"
  "/work/main/report/results_table.cpp" "CMakeFiles/hcapair_core.dir/report/results_table.cpp.o" "gcc" "CMakeFiles/hcapair_core.dir/report/results_table.cpp.o.d"
  "/work/main/report/table_file.cpp" "CMakeFiles/hcapair_core.dir/report/table_file.cpp.o" "gcc" "CMakeFiles/hcapair_core.dir/report/table_file.cpp.o.d"
  "/work/main/stats/column_counts.cpp" "CMakeFiles/hcapair_core.dir/stats/column_counts.cpp.o" "gcc" "CMakeFiles/hcapair_core.dir/stats/column_counts.cpp.o.d"
  "/work/main/stats/pair_scores.cpp" "CMakeFiles/hcapair_core.dir/stats/pair_scores.cpp.o" "gcc" "CMakeFiles/hcapair_core.dir/stats/pair_scores.cpp.o.d"
  "/work/main/stats/significance.cpp" "CMakeFiles/hcapair_core.dir/stats/significance.cpp.o" "gcc" "CMakeFiles/hcapair_core.dir/stats/significance.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
