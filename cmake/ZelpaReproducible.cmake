# Builds that depend neither on where nor on when they ran, so that a commit built twice gives
# the same bytes: the paths of the source and build folders leave compiled code (file names in
# Qt's messages, debug information) as relative ones in the optimised builds that are packaged
# (debug builds keep them whole for the debugger), and MinGW's linker writes no time into the
# executable's header. Installed folders get the same modes whatever the umask.
add_compile_options("$<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
                    "$<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_link_options(-Wl,--no-insert-timestamp)
endif()
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
