# Static checks, each a ctest test labelled `static` (the `static` preset runs them):
# clang-tidy (rules in the top .clang-tidy) and cppcheck on our sources with the flags that
# compile_commands.json gives them, never on uic/moc output, Qt or the system; clang-format over
# the C++ files in git, flake8 over the Python files in git and shellcheck over its shell scripts.
# They read the headers that uic and moc make, so the target `autogen` (the preset's
# CMAKE_GLOBAL_AUTOGEN_TARGET) is all that has to be built before them.
if(NOT ZELPA_STATIC_CHECKS)
    return()
endif()

find_program(ZELPA_CLANG_TIDY NAMES clang-tidy-14 clang-tidy REQUIRED)
find_program(ZELPA_CPPCHECK NAMES cppcheck REQUIRED)
find_program(ZELPA_CLANG_FORMAT NAMES clang-format-14 clang-format REQUIRED)
find_program(ZELPA_FLAKE8 NAMES flake8 REQUIRED)
find_program(ZELPA_SHELLCHECK NAMES shellcheck REQUIRED)
find_program(ZELPA_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_package(Git REQUIRED)

cmake_host_system_information(RESULT zelpa_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(zelpa_git_files ${CMAKE_CURRENT_LIST_DIR}/git-files.sh ${GIT_EXECUTABLE})

# The folders whose code is ours; the build folders are never among them.
string(REGEX REPLACE "([][.*+?^$(){}|\\])" "\\\\\\1" zelpa_source_regex "${CMAKE_SOURCE_DIR}")
set(zelpa_own_regex "^${zelpa_source_regex}/(app|bench|counting|fuzz|rtl|tests|ui|vcl)/")

# clang-tidy on each source file of ours, and the findings in our own headers too: one stamp
# per file, which the build makes again only when the file, a header it includes, the rules,
# clang-tidy or the compile database change (cmake/clang-tidy-file.py). The test builds the
# stamps, so a run checks again only what a change reaches and finds what a full run finds: a
# file with findings has no stamp and is checked on every run.
function(zelpa_sources_of_folder folder out)
    set(sources)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(target_sources ${target} SOURCES)
        get_target_property(target_folder ${target} SOURCE_DIR)
        foreach(source IN LISTS target_sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_folder})
            if(source MATCHES "${zelpa_own_regex}.*\\.cpp$")
                list(APPEND sources ${source})
            endif()
        endforeach()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        zelpa_sources_of_folder(${subfolder} subfolder_sources)
        list(APPEND sources ${subfolder_sources})
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

zelpa_sources_of_folder(${CMAKE_SOURCE_DIR} zelpa_tidy_sources)
# CMake writes the compile database anew at every configure: its copy changes only with it.
set(zelpa_tidy_commands ${CMAKE_BINARY_DIR}/clang-tidy/compile_commands.json)
add_custom_command(OUTPUT ${zelpa_tidy_commands}
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different
                           ${CMAKE_BINARY_DIR}/compile_commands.json ${zelpa_tidy_commands}
                   DEPENDS ${CMAKE_BINARY_DIR}/compile_commands.json VERBATIM)
set(zelpa_tidy_stamps)
foreach(source IN LISTS zelpa_tidy_sources)
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${source})
    set(stamp ${CMAKE_BINARY_DIR}/clang-tidy/${name}.checked)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${ZELPA_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/clang-tidy-file.py
                ${CMAKE_BINARY_DIR} ${source} ${stamp} ${stamp}.d ${ZELPA_CLANG_TIDY} --quiet
                -header-filter=${zelpa_own_regex}
        DEPENDS ${source} ${CMAKE_SOURCE_DIR}/.clang-tidy ${ZELPA_CLANG_TIDY}
                ${zelpa_tidy_commands} ${CMAKE_CURRENT_LIST_DIR}/clang-tidy-file.py
        DEPFILE ${stamp}.d
        COMMENT "clang-tidy ${name}"
        VERBATIM)
    list(APPEND zelpa_tidy_stamps ${stamp})
endforeach()
add_custom_target(zelpa_clang_tidy DEPENDS ${zelpa_tidy_stamps})
if(TARGET autogen)
    add_dependencies(zelpa_clang_tidy autogen)
endif()
add_test(NAME static.clang_tidy
         COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target zelpa_clang_tidy
                 --parallel ${zelpa_cores} -- -k 0)

# cppcheck skips the build tree's sources and findings. The .moc files that the QTest programs
# include stop at an #error unless the revision of moc that Qt's headers define is known, and
# cppcheck does not read those headers.
set(zelpa_cppcheck_moc)
if(ZELPA_BUILD_GUI)
    get_target_property(qt_core_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
    find_file(ZELPA_QT_METAMACROS qtmetamacros.h PATHS ${qt_core_includes} NO_DEFAULT_PATH
              REQUIRED)
    file(STRINGS ${ZELPA_QT_METAMACROS} moc_revision
         REGEX "^#define Q_MOC_OUTPUT_REVISION [0-9]+$")
    if(NOT moc_revision)
        message(FATAL_ERROR "${ZELPA_QT_METAMACROS} defines no Q_MOC_OUTPUT_REVISION")
    endif()
    string(REGEX REPLACE ".* " "" moc_revision "${moc_revision}")
    set(zelpa_cppcheck_moc -DQ_MOC_OUTPUT_REVISION=${moc_revision})
endif()
# unusedStructMember in tests: the rows of a test table are read by GoogleTest's templates
# (the name generator, GetParam), which cppcheck does not follow into.
add_test(NAME static.cppcheck
         COMMAND ${ZELPA_CPPCHECK} --project=${CMAKE_BINARY_DIR}/compile_commands.json
                 -i${CMAKE_BINARY_DIR}/ --suppress=*:${CMAKE_BINARY_DIR}/*
                 ${zelpa_cppcheck_moc} --std=c++20 --library=qt --library=googletest
                 --enable=warning,style,performance,portability
                 --suppress=unusedStructMember:*/tests/* --inline-suppr --error-exitcode=1
                 --quiet -j ${zelpa_cores}
                 "--template={file}:{line}:{column}: {severity}: {message} [{id}]")

add_test(NAME static.clang_format
         COMMAND ${zelpa_git_files} *.cpp *.h -- ${ZELPA_CLANG_FORMAT} --dry-run -Werror
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME static.flake8
         COMMAND ${zelpa_git_files} *.py -- ${ZELPA_FLAKE8}
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# -x follows the files that a script sources, from the script's own folder.
add_test(NAME static.shellcheck
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/git-shell-scripts.sh ${GIT_EXECUTABLE}
                 ${ZELPA_SHELLCHECK} -x --source-path=SCRIPTDIR
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

set_tests_properties(static.clang_tidy static.cppcheck static.clang_format static.flake8
                     static.shellcheck PROPERTIES LABELS static)
# Each of the two analysers runs on every core. clang-tidy needs some 250 CPU-seconds, which
# on two cores of a slow or busy machine come near the presets' ten minutes a test.
set_tests_properties(static.clang_tidy static.cppcheck PROPERTIES PROCESSORS ${zelpa_cores})
set_tests_properties(static.clang_tidy PROPERTIES TIMEOUT 1800)
