# Shared part of the Windows toolchain files: Debian's mingw-w64 cross
# compilers for the target named by HCAPAIR_MINGW_TARGET, and wine to run what
# they build (tests included) on this machine.

# The posix thread model, so that std::thread and std::mutex exist; the
# threading library is linked statically like the rest of the runtime.
set(CMAKE_C_COMPILER ${HCAPAIR_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HCAPAIR_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${HCAPAIR_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HCAPAIR_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian installs the 64-bit loader as /usr/lib/wine/wine64 (package
# wine64) and the generic one as /usr/bin/wine (package wine).
find_program(HCAPAIR_WINE NAMES ${HCAPAIR_WINE_NAMES}
             PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(HCAPAIR_WINE)
  # Quiet, without offering to install Mono and Gecko into a new prefix, and
  # with a UTF-8 locale, in which wine reads the arguments it passes on.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" LC_ALL=C.UTF-8
      ${HCAPAIR_WINE})
endif()
