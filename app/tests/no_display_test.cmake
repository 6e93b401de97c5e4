# Starts the program where no display can be opened: it must say so in one line on standard
# error and end with exit code 1, not abort as Qt does by default.
# Run as: cmake -DZELPA=<path of the executable> -P no_display_test.cmake
foreach(display "" ":987")
    if(display STREQUAL "")
        set(environment --unset=DISPLAY)
        set(expected "DISPLAY is not set")
    else()
        set(environment DISPLAY=${display})
        set(expected "DISPLAY=${display} cannot be opened")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${environment} --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
                ${ZELPA}
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
    set(line "zelpa: no display to show the window on (${expected})\n")
    if(NOT code EQUAL 1 OR NOT out STREQUAL "" OR NOT err STREQUAL line)
        message(FATAL_ERROR "With DISPLAY '${display}': exit code ${code}, standard output "
                            "'${out}', standard error '${err}'; expected 1, nothing and '${line}'")
    endif()
endforeach()
