# GoogleTest for our tests. A native build takes the installed package; a cross build compiles
# it from the source that Debian's googletest package ships, since the installed libraries are
# built for this machine only. Either way the tests link GTest::gtest and GTest::gtest_main.
#   zelpa_discover_gtests(TARGET) adds the tests that the program TARGET lists.
if(CMAKE_CROSSCOMPILING)
    set(INSTALL_GTEST OFF)
    add_subdirectory(${ZELPA_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                     SYSTEM)
else()
    find_package(GTest REQUIRED)
endif()

# A cross build's test program lists its tests when ctest starts rather than when it is built,
# so that the build runs no Windows program; through the emulator, whose first start may set up
# the machine's Wine prefix, which takes longer than a listing is waited for by default.
function(zelpa_discover_gtests target)
    if(CMAKE_CROSSCOMPILING)
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 600)
    else()
        gtest_discover_tests(${target})
    endif()
endfunction()
