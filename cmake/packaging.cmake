# Packages of the tools, made by cpack in a build directory from the install
# rules. Each platform's part stands in a block of its own.
#
#   cd build && cpack      hcapair-<version>-Linux.tar.gz and
#                          hcapair_<version>_amd64.deb
#   cd build-win64 && cpack  hcapair-<version>-win64.zip (win32 alike)

set(CPACK_PACKAGE_NAME hcapair)
set(CPACK_PACKAGE_VENDOR "hcapair maintainers")
set(CPACK_PACKAGE_CONTACT
    "hcapair maintainers <maintainers@users.noreply.c-seed-4fa504ad.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "judge pairwise protein alignments by their hydrophobic, proline and charged positions")
set(CPACK_PACKAGE_DESCRIPTION
    "hcapair judges one pairwise alignment of two protein sequences by how well their hydrophobic, proline and charged positions agree, and appends its verdict as one row to the table results.txt. hcabatch judges many alignments in one process, on several threads, and writes the same rows in the order given; hcaplot draws an alignment's hydrophobic cluster plots and a results table as SVG pictures. The package holds the project's command-line tools and their manual pages.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY hcapair)
# The licence under which the tools are distributed; its text is LICENSE,
# which every package carries.
set(HCAPAIR_LICENSE MIT)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# --- Windows: hcapair-VERSION-win64.zip and hcapair-VERSION-win32.zip -------
# One folder holding hcapair.exe, hcabatch.exe, hcaplot.exe, README.txt, each
# program's manual as plain text and the examples, the text files with CR LF
# line ends so that any Windows editor shows them; expected-results.txt holds
# the bytes the Windows build writes.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(hcapair_windows_package hcapair-${PROJECT_VERSION}-win64)
  else()
    set(hcapair_windows_package hcapair-${PROJECT_VERSION}-win32)
  endif()

  find_program(HCAPAIR_GROFF groff)
  if(NOT HCAPAIR_GROFF)
    message(WARNING "groff not found: the zip holds the manual pages' source")
  endif()
  set(hcapair_zip_text ${PROJECT_BINARY_DIR}/zip)
  set(hcapair_to_crlf ${PROJECT_SOURCE_DIR}/cmake/to_crlf.cmake)
  add_custom_command(
    OUTPUT ${hcapair_zip_text}/README.txt
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/README.md
            -DOUT=${hcapair_zip_text}/README.txt -P ${hcapair_to_crlf}
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${hcapair_to_crlf}
    VERBATIM)
  set(hcapair_zip_files ${hcapair_zip_text}/README.txt)
  foreach(tool hcapair hcabatch hcaplot)
    set(page ${PROJECT_SOURCE_DIR}/docs/${tool}.1)
    set(manual ${hcapair_zip_text}/${tool}-manual.txt)
    if(HCAPAIR_GROFF)
      # Plain ASCII without overstriking: the page as a terminal shows it.
      # The shell makes groff's file, not CMake: the folder first, as no
      # other rule may have made it yet.
      add_custom_command(
        OUTPUT ${manual}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${hcapair_zip_text}
        COMMAND ${HCAPAIR_GROFF} -man -Tascii -P-cbou ${page}
                > ${hcapair_zip_text}/${tool}.lf
        COMMAND ${CMAKE_COMMAND} -DIN=${hcapair_zip_text}/${tool}.lf
                -DOUT=${manual} -P ${hcapair_to_crlf}
        DEPENDS ${page} ${hcapair_to_crlf})
    else()
      add_custom_command(
        OUTPUT ${manual}
        COMMAND ${CMAKE_COMMAND} -DIN=${page} -DOUT=${manual}
                -P ${hcapair_to_crlf}
        DEPENDS ${page} ${hcapair_to_crlf}
        VERBATIM)
    endif()
    list(APPEND hcapair_zip_files ${manual})
  endforeach()
  add_custom_command(
    OUTPUT ${hcapair_zip_text}/examples/expected-results.txt
    COMMAND ${CMAKE_COMMAND}
            -DIN=${PROJECT_SOURCE_DIR}/examples/expected-results.txt
            -DOUT=${hcapair_zip_text}/examples/expected-results.txt
            -P ${hcapair_to_crlf}
    DEPENDS ${PROJECT_SOURCE_DIR}/examples/expected-results.txt
            ${hcapair_to_crlf}
    VERBATIM)
  add_custom_command(
    OUTPUT ${hcapair_zip_text}/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/LICENSE
            -DOUT=${hcapair_zip_text}/LICENSE.txt -P ${hcapair_to_crlf}
    DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${hcapair_to_crlf}
    VERBATIM)
  list(APPEND hcapair_zip_files ${hcapair_zip_text}/LICENSE.txt)
  add_custom_target(hcapair_zip_text ALL
    DEPENDS ${hcapair_zip_files}
            ${hcapair_zip_text}/examples/expected-results.txt)

  install(TARGETS hcapair hcabatch hcaplot RUNTIME DESTINATION .
          COMPONENT windows_zip)
  install(FILES ${hcapair_zip_files} DESTINATION . COMPONENT windows_zip)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
          DESTINATION examples COMPONENT windows_zip
          FILES_MATCHING PATTERN "*.aln")
  install(FILES ${hcapair_zip_text}/examples/expected-results.txt
          DESTINATION examples COMPONENT windows_zip)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${hcapair_windows_package})
  # Only the zip's own files: not the POSIX layout of bin/ and share/man/.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL windows_zip)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)  # unpacks into one folder
endif()

# --- Linux: hcapair-VERSION-Linux.tar.gz and hcapair_VERSION_amd64.deb -----
if(NOT WIN32)
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_STRIP_FILES ON)
  # hcapair-<version>-Linux.tar.gz
  set(CPACK_SYSTEM_NAME Linux)
  set(CPACK_PACKAGE_FILE_NAME
      "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}")

  # hcapair_<version>_amd64.deb, with the fields Debian expects.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  # The tools are linked statically; dpkg-shlibdeps finds what remains (the
  # C library at most, where no static one was at hand).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Debian keeps a package's licence in /usr/share/doc/<package>/copyright,
  # the licence's text indented, an empty line as " ."; the tarball carries
  # LICENSE itself, in the same folder.
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE hcapair_license_lines)
  set(hcapair_license_text "")
  foreach(line IN LISTS hcapair_license_lines)
    if(line STREQUAL "")
      string(APPEND hcapair_license_text " .\n")
    else()
      string(APPEND hcapair_license_text " ${line}\n")
    endif()
  endforeach()
  set(hcapair_copyright "${PROJECT_BINARY_DIR}/packaging/copyright")
  file(WRITE "${hcapair_copyright}"
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: hcapair\n"
       "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n"
       "\n"
       "Files: *\n"
       "Copyright: 2026 the hcapair authors\n"
       "License: ${HCAPAIR_LICENSE}\n"
       "${hcapair_license_text}")
  install(FILES "${hcapair_copyright}" ${PROJECT_SOURCE_DIR}/LICENSE
                ${PROJECT_SOURCE_DIR}/README.md
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/hcapair)
endif()

include(CPack)
