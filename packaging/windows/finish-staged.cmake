# Run by CPack once it has staged the files of a package, before their times are set
# (CPACK_PRE_BUILD_SCRIPTS, from ZelpaWindowsZip.cmake): finishes the staged Zelpa.exe, which
# CPack has stripped, with finish.sh (aligned, with its checksum, and signed with a certificate).
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/finish.sh ${CPACK_TEMPORARY_DIRECTORY}/Zelpa.exe
                COMMAND_ERROR_IS_FATAL ANY)
