# 32-bit Windows, cross-compiled with mingw-w64. Its doubles are computed in
# SSE2 (see CMakeLists.txt). Running it needs a wine that runs 32-bit
# programs (Debian's wine32), which only some machines can install.
#   cmake -S . -B build-win32 --toolchain cmake/i686-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(HCAPAIR_MINGW_TARGET i686-w64-mingw32)
set(HCAPAIR_WINE_NAMES wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
