# Warnings every target of ours builds with; ZELPA_WERROR makes them fatal (CI turns it on).
function(zelpa_set_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${ZELPA_WERROR}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                 -Wsign-conversion
                                                 $<$<BOOL:${ZELPA_WERROR}>:-Werror>)
    endif()
endfunction()
