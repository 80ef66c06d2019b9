# The fuzz targets, one per entry point, each with its seed corpus in
# corpus/<name>/ and its dictionary in dictionaries/<name>.dict (names without
# the fuzz_ prefix).
#
# hcapair_fuzz_targets(LIBFUZZER): each target linked with libFuzzer, as
#   fuzz_<name>; for a clang build with HCAPAIR_FUZZ.
# hcapair_fuzz_targets(REPLAY): each target linked with replay_main.cpp, as
#   fuzz_<name>_replay, and a test that replays its corpus, so that every
#   corpus is a regression suite in every build, Windows included.

set(HCAPAIR_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

# name and the core library it needs.
set(hcapair_fuzz_judge_library hcapair_plot)
set(hcapair_fuzz_pair_picture_library hcapair_plot)
set(hcapair_fuzz_table_picture_library hcapair_plot)
set(hcapair_fuzz_path_list_library hcapair_batch)
set(hcapair_fuzz_pairs_library hcapair_core)
# family/ takes its pairs' names from batch/, which the page links apart.
set(hcapair_fuzz_family_picture_library hcapair_family hcapair_batch)
set(HCAPAIR_FUZZ_NAMES judge pair_picture table_picture path_list pairs
    family_picture)

function(hcapair_fuzz_targets mode)
  if(mode STREQUAL "LIBFUZZER")
    # The XML checker is the targets' own judge, not code under test: its
    # branches would only steer the fuzzer towards odd markup, and tracing
    # them made the picture targets several times slower.
    set_source_files_properties(${HCAPAIR_FUZZ_DIR}/xml_check.cpp PROPERTIES
                                COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link)
  endif()
  foreach(name IN LISTS HCAPAIR_FUZZ_NAMES)
    set(sources ${HCAPAIR_FUZZ_DIR}/fuzz_${name}.cpp
                ${HCAPAIR_FUZZ_DIR}/xml_check.cpp)
    if(mode STREQUAL "LIBFUZZER")
      add_executable(fuzz_${name} ${sources})
      target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
      set(target fuzz_${name})
    else()
      set(target fuzz_${name}_replay)
      add_executable(${target} ${sources} ${HCAPAIR_FUZZ_DIR}/replay_main.cpp)
      add_test(NAME fuzz_${name}_corpus
               COMMAND ${target} ${HCAPAIR_FUZZ_DIR}/corpus/${name})
    endif()
    target_link_libraries(${target} PRIVATE ${hcapair_fuzz_${name}_library})
  endforeach()
endfunction()
