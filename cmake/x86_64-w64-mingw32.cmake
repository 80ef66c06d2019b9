# 64-bit Windows, cross-compiled with mingw-w64; tests run under wine64.
#   cmake -S . -B build-win64 --toolchain cmake/x86_64-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HCAPAIR_MINGW_TARGET x86_64-w64-mingw32)
set(HCAPAIR_WINE_NAMES wine64 wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
