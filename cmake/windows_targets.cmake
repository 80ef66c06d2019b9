# hcapair_build_by_default_only(TARGET...): every other target defined in
# this project's directories, tests/ apart, leaves the default build. Programs
# whose platform calls have no Windows implementation yet then do not break
# the Windows build; whatever the named targets need is still built for them.
function(hcapair_build_by_default_only)
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      if(NOT target IN_LIST ARGN)
        set_property(TARGET ${target} PROPERTY EXCLUDE_FROM_ALL TRUE)
      endif()
    endforeach()
    get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(REMOVE_ITEM children ${PROJECT_SOURCE_DIR}/tests)
    list(APPEND directories ${children})
  endwhile()
endfunction()
