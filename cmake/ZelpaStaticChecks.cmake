# Static checks, each a ctest test labelled `static` (the `static` preset runs them):
# clang-tidy (rules in the top .clang-tidy) and cppcheck on our sources with the flags that
# compile_commands.json gives them, never on uic/moc output, Qt or the system; clang-format over
# the C++ files in git and flake8 over the Python files in git.
# They read the headers that uic and moc make, so the target `autogen` (the preset's
# CMAKE_GLOBAL_AUTOGEN_TARGET) is all that has to be built before them.
if(NOT ZELPA_STATIC_CHECKS)
    return()
endif()

find_program(ZELPA_RUN_CLANG_TIDY NAMES run-clang-tidy-14 run-clang-tidy REQUIRED)
find_program(ZELPA_CLANG_TIDY NAMES clang-tidy-14 clang-tidy REQUIRED)
find_program(ZELPA_CPPCHECK NAMES cppcheck REQUIRED)
find_program(ZELPA_CLANG_FORMAT NAMES clang-format-14 clang-format REQUIRED)
find_program(ZELPA_FLAKE8 NAMES flake8 REQUIRED)
find_package(Git REQUIRED)

cmake_host_system_information(RESULT zelpa_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(zelpa_git_files ${CMAKE_CURRENT_LIST_DIR}/git-files.sh ${GIT_EXECUTABLE})

# The folders whose code is ours; the build folders are never among them.
string(REGEX REPLACE "([][.*+?^$(){}|\\])" "\\\\\\1" zelpa_source_regex "${CMAKE_SOURCE_DIR}")
set(zelpa_own_regex "^${zelpa_source_regex}/(app|bench|counting|rtl|tests|ui|vcl)/")

# Every file of ours in the compile database, and the findings in our own headers too.
add_test(NAME static.clang_tidy
         COMMAND ${ZELPA_RUN_CLANG_TIDY} -clang-tidy-binary ${ZELPA_CLANG_TIDY}
                 -p ${CMAKE_BINARY_DIR} -quiet -j ${zelpa_cores}
                 -header-filter=${zelpa_own_regex} ${zelpa_own_regex})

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

set_tests_properties(static.clang_tidy static.cppcheck static.clang_format static.flake8
                     PROPERTIES LABELS static)
# Each of the two analysers runs on every core. clang-tidy needs some 250 CPU-seconds, which
# on two cores of a slow or busy machine come near the presets' ten minutes a test.
set_tests_properties(static.clang_tidy static.cppcheck PROPERTIES PROCESSORS ${zelpa_cores})
set_tests_properties(static.clang_tidy PROPERTIES TIMEOUT 1800)
