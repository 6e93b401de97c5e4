# The packages' contents with the time of the source commit and the same modes whatever the
# umask: CPack would archive the staged files with the times they were built or checked out at.
# Include before include(CPack).
set(CPACK_ZELPA_SOURCE_DATE_EPOCH ${ZELPA_SOURCE_DATE_EPOCH})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/zelpa-staged-times.cmake)
