# Cross build for 64-bit Windows with Debian's MinGW-w64 g++ (package g++-mingw-w64-x86-64):
# the modules without Qt and their tests, linked statically so the executables need no MinGW
# DLLs (the tests' harness runs them under Wine: tests/desktop/ZelpaWine.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZELPA_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix thread model gives the full standard thread library of g++ 12.
set(CMAKE_C_COMPILER ${ZELPA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELPA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELPA_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZELPA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
