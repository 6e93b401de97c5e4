# Static analysis of our own sources: clang-tidy (rules in the top .clang-tidy) and cppcheck,
# on what compile_commands.json says of each file, never on uic/moc output, Qt or the system.
# Each becomes a ctest test labelled `static`, so the test run of the tree runs them; the
# target `static_checks` builds everything they read and runs just them.
# Included at the end of the top CMakeLists.txt, once every target of ours is known.
option(ZELPA_STATIC_CHECKS "Run clang-tidy and cppcheck on our sources as tests" OFF)
if(NOT ZELPA_STATIC_CHECKS)
    return()
endif()

find_program(ZELPA_CLANG_TIDY NAMES clang-tidy-14 clang-tidy REQUIRED)
find_program(ZELPA_CPPCHECK NAMES cppcheck REQUIRED)

# The folders whose code is ours; the build folders are never among them.
set(ZELPA_OWN_FOLDERS app bench counting tests ui vcl)

# Every target defined in `dir` and the folders below it.
function(zelpa_collect_targets dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        zelpa_collect_targets("${subdir}" below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The C++ sources (absolute paths) that `targets` compile from our own folders.
function(zelpa_own_sources targets out)
    string(REPLACE ";" "|" folders "${ZELPA_OWN_FOLDERS}")
    set(sources)
    foreach(target IN LISTS targets)
        get_target_property(target_sources ${target} SOURCES)
        get_target_property(target_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS target_sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${target_dir}" NORMALIZE)
            cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${CMAKE_SOURCE_DIR}"
                       OUTPUT_VARIABLE relative)
            if(relative MATCHES "^(${folders})/.*\\.cpp$")
                list(APPEND sources "${source}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES sources)
    list(SORT sources)
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

zelpa_collect_targets("${CMAKE_SOURCE_DIR}" zelpa_targets)
zelpa_own_sources("${zelpa_targets}" zelpa_sources)

set(zelpa_static_dir "${CMAKE_BINARY_DIR}/static")
file(WRITE "${zelpa_static_dir}/sources.txt" "")
foreach(source IN LISTS zelpa_sources)
    file(APPEND "${zelpa_static_dir}/sources.txt" "${source}\n")
endforeach()

add_custom_target(static_checks
    COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${CMAKE_BINARY_DIR}" -L static --output-on-failure
            -j 8
    COMMENT "clang-tidy and cppcheck on our sources"
    VERBATIM)
# The checks read the headers that uic and moc generate, so everything is built first.
foreach(target IN LISTS zelpa_targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "UTILITY")
        add_dependencies(static_checks ${target})
    endif()
endforeach()

if(NOT ZELPA_BUILD_TESTS)
    return()
endif()

# Findings in our own headers count too; those of Qt, GoogleTest and uic/moc output do not.
string(REPLACE ";" "|" zelpa_folders_alternation "${ZELPA_OWN_FOLDERS}")
string(REGEX REPLACE "([][.*+?^$(){}|\\])" "\\\\\\1" zelpa_source_regex "${CMAKE_SOURCE_DIR}")
set(zelpa_header_filter "^${zelpa_source_regex}/(${zelpa_folders_alternation})/")

# One test per file, so that a finding names its file and the files check in parallel.
foreach(source IN LISTS zelpa_sources)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE name)
    add_test(NAME "static.clang_tidy.${name}"
             COMMAND ${ZELPA_CLANG_TIDY} --quiet -p "${CMAKE_BINARY_DIR}"
                     "--header-filter=${zelpa_header_filter}" "${source}")
    set_tests_properties("static.clang_tidy.${name}" PROPERTIES LABELS static)
endforeach()

add_test(NAME static.cppcheck
         COMMAND ${CMAKE_COMMAND} -DCPPCHECK=${ZELPA_CPPCHECK}
                 "-DCOMPILE_COMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json"
                 "-DSOURCES=${zelpa_static_dir}/sources.txt" "-DWORK_DIR=${zelpa_static_dir}"
                 "-DBINARY_DIR=${CMAKE_BINARY_DIR}"
                 -P "${CMAKE_CURRENT_LIST_DIR}/ZelpaCppcheck.cmake")
set_tests_properties(static.cppcheck PROPERTIES LABELS static)
