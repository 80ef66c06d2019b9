file(REMOVE_RECURSE
  "CMakeFiles/hcapair.dir/app/main.cpp.o"
  "CMakeFiles/hcapair.dir/app/main.cpp.o.d"
  "hcapair"
  "hcapair.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/hcapair.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
