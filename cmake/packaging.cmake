# Packages of the tools, made by cpack from the install rules: whatever
# install() puts in place (the programs and their manual pages) is what the
# packages hold.
#
#   cd build && cpack      hcapair-<version>-Linux.tar.gz and
#                          hcapair_<version>_amd64.deb

set(CPACK_PACKAGE_NAME hcapair)
set(CPACK_PACKAGE_VENDOR "hcapair maintainers")
set(CPACK_PACKAGE_CONTACT
    "hcapair maintainers <maintainers@users.noreply.c-seed-4fa504ad.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "judge pairwise protein alignments by their hydrophobic, proline and charged positions")
set(CPACK_PACKAGE_DESCRIPTION
    "hcapair judges one pairwise alignment of two protein sequences by how well their hydrophobic, proline and charged positions agree, and appends its verdict as one row to the table results.txt. hcabatch judges many alignments in one process, on several threads, and writes the same rows in the order given. The package holds the project's command-line tools and their manual pages.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY hcapair)
set(CPACK_STRIP_FILES ON)
# The licence under which the tools are distributed. No licence has been
# granted yet; set this (and add the licence text) when one is chosen.
set(HCAPAIR_LICENSE "all rights reserved; no licence granted yet")

if(NOT WIN32)
  set(CPACK_GENERATOR TGZ DEB)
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
  # Debian keeps a package's licence in /usr/share/doc/<package>/copyright.
  set(hcapair_copyright "${PROJECT_BINARY_DIR}/packaging/copyright")
  file(WRITE "${hcapair_copyright}"
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: hcapair\n"
       "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n"
       "\n"
       "Files: *\n"
       "Copyright: hcapair maintainers\n"
       "License: ${HCAPAIR_LICENSE}\n")
  install(FILES "${hcapair_copyright}"
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/hcapair)
endif()

include(CPack)
