# Run by CPack once it has staged the files of a package (CPACK_PRE_BUILD_SCRIPTS, from
# ZelpaPackageTimes.cmake): every staged file and folder takes the time of the source commit,
# and the modes lose what the umask of the build would make differ (group and other write,
# read and search denied).
file(GLOB_RECURSE staged LIST_DIRECTORIES TRUE "${CPACK_TEMPORARY_DIRECTORY}/*")
execute_process(COMMAND chmod -R u+rwX,go+rX,go-w "${CPACK_TEMPORARY_DIRECTORY}"
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND touch -h -d @${CPACK_ZELPA_SOURCE_DATE_EPOCH} "${CPACK_TEMPORARY_DIRECTORY}"
                        ${staged}
                COMMAND_ERROR_IS_FATAL ANY)
