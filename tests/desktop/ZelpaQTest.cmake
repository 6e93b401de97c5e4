# A QTest program of the widget layers, run by ctest on Qt's offscreen platform (under Wine in a
# build for Windows, below).
#   zelpa_add_qtest(NAME LIBS library... [SCREENS layout.json] [EXPORTS])
# builds NAME from NAME.cpp, links it to the libraries and to QTest, and runs it with the
# screens of the offscreen platform's layout file SCREENS, or with its one default screen.
# EXPORTS exports the program's own symbols, so that a test can name the frames of a call.
# Every test function may take two minutes (sanitizer builds of the window are slow). Qt's own
# texts (the menu items that tests pick) are English whatever the locale of the machine.
function(zelpa_add_qtest name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "EXPORTS" "SCREENS" "LIBS")
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE ${arg_LIBS} Qt6::Test)
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ${arg_EXPORTS})
    zelpa_set_warnings(${name})
    if(WIN32)
        zelpa_add_qtest_under_wine(${name})
        return()
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set(platform offscreen)
    if(arg_SCREENS)
        set(platform "offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/${arg_SCREENS}")
    endif()
    set(environment QT_QPA_PLATFORM=${platform} QTEST_FUNCTION_TIMEOUT=120000 LANGUAGE=
                    LC_ALL=C.UTF-8)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# Built for Windows, the program runs under Wine with Qt's windows platform, on a virtual X server
# of 800 x 600 of its own (xsession.sh), so that the Windows integration is what it tests
# (tests/windows/qtest_under_wine.py); the screens of SCREENS do not apply there. Its Wine prefix
# has the window's font, MS Sans Serif, as Windows has it: Wine's own bitmaps of it.
function(zelpa_add_qtest_under_wine name)
    find_file(ZELPA_WINE_MS_SANS_SERIF sserife.fon PATHS /usr/share/wine/fonts NO_DEFAULT_PATH
              NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${name})
    file(MAKE_DIRECTORY ${output})
    add_test(NAME ${name}
             COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/xsession.sh --screen 800x600
                     --log ${output}/session.log ${ZELPA_SYSTEM_PYTHON}
                     ${PROJECT_SOURCE_DIR}/tests/windows/qtest_under_wine.py
                     --font ${ZELPA_WINE_MS_SANS_SERIF} ${ZELPA_WINE64} ${ZELPA_WINESERVER} $<TARGET_FILE:${name}> ${output})
    set_tests_properties(${name} PROPERTIES LABELS wine ENVIRONMENT
                         "QTEST_FUNCTION_TIMEOUT=120000;PYTHONPATH=${PROJECT_SOURCE_DIR}/tests")
endfunction()
