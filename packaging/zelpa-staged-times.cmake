# Run by CPack once it has staged the files of a package (CPACK_PRE_BUILD_SCRIPTS, from
# ZelpaPackageTimes.cmake): every staged file and folder takes the time of the source commit,
# and the modes lose what the umask of the build would make differ (group and other write,
# read and search denied). CPack writes the package's own members (the control files, the
# archives inside the .deb and their compression headers) with the time it runs at unless
# SOURCE_DATE_EPOCH says otherwise: set here, in CPack's own process, it is the commit's time
# for a build by hand too, not only for scripts/release.sh, which exports it.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ZELPA_SOURCE_DATE_EPOCH})
file(GLOB_RECURSE staged LIST_DIRECTORIES TRUE "${CPACK_TEMPORARY_DIRECTORY}/*")
execute_process(COMMAND chmod -R u+rwX,go+rX,go-w "${CPACK_TEMPORARY_DIRECTORY}"
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND touch -h -d @${CPACK_ZELPA_SOURCE_DATE_EPOCH} "${CPACK_TEMPORARY_DIRECTORY}"
                        ${staged}
                COMMAND_ERROR_IS_FATAL ANY)
