# GoogleTest for our tests. A native build takes the installed package; a cross build compiles
# it from the source that Debian's googletest package ships, since the installed libraries are
# built for this machine only. Either way the tests link GTest::gtest and GTest::gtest_main.
if(CMAKE_CROSSCOMPILING)
    set(ZELPA_GTEST_SOURCE_DIR /usr/src/googletest
        CACHE PATH "GoogleTest source tree that cross builds compile")
    set(INSTALL_GTEST OFF)
    add_subdirectory(${ZELPA_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                     SYSTEM)
    # The test programs run through the emulator (Wine), whose first start sets up its prefix:
    # that takes longer than the test discovery waits for a program, so it happens here.
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init TIMEOUT 300
                        OUTPUT_QUIET ERROR_QUIET)
    endif()
else()
    find_package(GTest REQUIRED)
endif()
