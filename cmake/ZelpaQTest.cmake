# A QTest program of the widget layers, run by ctest on Qt's offscreen platform.
#   zelpa_add_qtest(NAME LIBS library... [SCREENS layout.json])
# builds NAME from NAME.cpp, links it to the libraries and to QTest, and runs it with the
# screens of the offscreen platform's layout file SCREENS, or with its one default screen.
# Every test function may take two minutes (sanitizer builds of the window are slow). Qt's own
# texts (the menu items that tests pick) are English whatever the locale of the machine.
function(zelpa_add_qtest name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SCREENS" "LIBS")
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE ${arg_LIBS} Qt6::Test)
    zelpa_set_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set(platform offscreen)
    if(arg_SCREENS)
        set(platform "offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/${arg_SCREENS}")
    endif()
    set(environment QT_QPA_PLATFORM=${platform} QTEST_FUNCTION_TIMEOUT=120000 LANGUAGE=
                    LC_ALL=C.UTF-8)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
