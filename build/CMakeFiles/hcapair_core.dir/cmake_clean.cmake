file(REMOVE_RECURSE
  "CMakeFiles/hcapair_core.dir/alignment/reader.cpp.o"
  "CMakeFiles/hcapair_core.dir/alignment/reader.cpp.o.d"
  "CMakeFiles/hcapair_core.dir/app/run.cpp.o"
  "CMakeFiles/hcapair_core.dir/app/run.cpp.o.d"
  "CMakeFiles/hcapair_core.dir/report/format.cpp.o"
  "CMakeFiles/hcapair_core.dir/report/format.cpp.o.d"
  "CMakeFiles/hcapair_core.dir/report/results_table.cpp.o"
  "CMakeFiles/hcapair_core.dir/report/results_table.cpp.o.d"
  "CMakeFiles/hcapair_core.dir/report/table_file.cpp.o"
  "CMakeFiles/hcapair_core.dir/report/table_file.cpp.o.d"
  "CMakeFiles/hcapair_core.dir/stats/column_counts.cpp.o"
  "CMakeFiles/hcapair_core.dir/stats/column_counts.cpp.o.d"
  "CMakeFiles/hcapair_core.dir/stats/pair_scores.cpp.o"
  "CMakeFiles/hcapair_core.dir/stats/pair_scores.cpp.o.d"
  "CMakeFiles/hcapair_core.dir/stats/significance.cpp.o"
  "CMakeFiles/hcapair_core.dir/stats/significance.cpp.o.d"
  "libhcapair_core.a"
  "libhcapair_core.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/hcapair_core.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
