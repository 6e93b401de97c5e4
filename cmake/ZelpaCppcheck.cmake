# Runs cppcheck on our own sources with the flags the build gives them (cmake -P).
#   CPPCHECK          the cppcheck program
#   COMPILE_COMMANDS  the build's compile_commands.json
#   SOURCES           a file listing our sources, one absolute path a line
#   WORK_DIR          where the narrowed compile database goes
#   BINARY_DIR        the build tree, where uic and moc write their output
# The build's database also holds uic/moc output; cppcheck 2.10 cannot narrow a project to
# some of its files, so the database is narrowed here to the files listed in SOURCES, and the
# include paths into the build tree are dropped so that generated headers stay unread. A command
# goes back into the database as a JSON string, so its backslashes and quotes are escaped.
cmake_policy(VERSION 3.25)

file(STRINGS "${SOURCES}" own_sources)
string(REGEX REPLACE "([][.*+?^$(){}|\\])" "\\\\\\1" binary_dir_regex "${BINARY_DIR}")
file(READ "${COMPILE_COMMANDS}" database)
string(JSON count LENGTH "${database}")

set(narrowed "[]")
set(kept 0)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON entry GET "${database}" ${index})
    string(JSON source GET "${entry}" file)
    if(source IN_LIST own_sources)
        string(JSON command GET "${entry}" command)
        string(REGEX REPLACE " -I${binary_dir_regex}/[^ ]*" "" command "${command}")
        string(REPLACE "\\" "\\\\" command "${command}")
        string(REPLACE "\"" "\\\"" command "${command}")
        string(JSON entry SET "${entry}" command "\"${command}\"")
        string(JSON narrowed SET "${narrowed}" ${kept} "${entry}")
        math(EXPR kept "${kept} + 1")
    endif()
endforeach()
if(kept EQUAL 0)
    message(FATAL_ERROR "None of the sources in ${SOURCES} is in ${COMPILE_COMMANDS}")
endif()

file(WRITE "${WORK_DIR}/compile_commands.json" "${narrowed}")

# unusedStructMember in tests: the rows of a test table are read by GoogleTest's templates
# (the name generator, GetParam), which cppcheck does not follow into.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(
    COMMAND "${CPPCHECK}" "--project=${WORK_DIR}/compile_commands.json" --std=c++20
            --library=qt --library=googletest --enable=warning,style,performance,portability
            "--suppress=unusedStructMember:*/tests/*" --inline-suppr --error-exitcode=1 --quiet
            -j ${cores}
            "--template={file}:{line}:{column}: {severity}: {message} [{id}]"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cppcheck found problems in our sources (listed above)")
endif()
