# GoogleTest for our tests. A native build takes the installed package; a cross build compiles
# it from the source that Debian's googletest package ships, since the installed libraries are
# built for this machine only. Either way the tests link GTest::gtest and GTest::gtest_main.
if(CMAKE_CROSSCOMPILING)
    set(INSTALL_GTEST OFF)
    add_subdirectory(${ZELPA_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                     SYSTEM)
    # The test programs run through the emulator (Wine) in the machine's Wine prefix, whose
    # set-up takes longer than the test discovery waits for a program, so it happens here.
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${PROJECT_SOURCE_DIR}/tests
                                python3 -m desktop.wineprefix ${ZELPA_WINE64} ${ZELPA_WINESERVER}
                        OUTPUT_VARIABLE wine_environment COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCH "^WINEPREFIX=([^\n]*)" _ "${wine_environment}")
        set(ZELPA_WINEPREFIX "${CMAKE_MATCH_1}")
    endif()
else()
    find_package(GTest REQUIRED)
endif()
