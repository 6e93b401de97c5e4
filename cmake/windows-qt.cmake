# Cross build of the whole program for 64-bit Windows: the MinGW-w64 toolchain of the core's
# cross build, with Qt for Windows as scripts/windows-qt.sh builds it. ZELPA_QT_PREFIX (a cache
# variable or the environment variable of that name) is that Qt's install prefix; its moc, rcc
# and uic are the host's.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

if(NOT ZELPA_QT_PREFIX)
    set(ZELPA_QT_PREFIX "$ENV{ZELPA_QT_PREFIX}")
endif()
if(NOT IS_DIRECTORY "${ZELPA_QT_PREFIX}/lib/cmake/Qt6")
    message(FATAL_ERROR "ZELPA_QT_PREFIX='${ZELPA_QT_PREFIX}' holds no Qt for Windows: "
                        "scripts/windows-qt.sh builds one and prints its prefix")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${ZELPA_QT_PREFIX}")
# Checks that CMake compiles in projects of their own need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZELPA_QT_PREFIX)

set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
