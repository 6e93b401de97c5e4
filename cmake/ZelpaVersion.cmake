# The version that every artifact carries, from the one in project(VERSION). A release is the
# commit tagged v<version>, and its build carries <version> itself; a build of any other commit is
# a development one, named so that it sorts before the release it leads to: <version>~dev+g<hash>
# in Debian's terms, <version>-dev for Windows, whose version fields take no commit. Sets
#   ZELPA_VERSION              the version of this build on its platform
#   ZELPA_VERSION_DEBIAN       the same in Debian's terms, ZELPA_VERSION_WINDOWS in Windows'
#   ZELPA_IS_RELEASE           whether this is the tagged commit's build
#   ZELPA_COMMIT               the commit built, empty where it is unknown
#   ZELPA_SOURCE_DATE_EPOCH    the time of that commit (SOURCE_DATE_EPOCH where set), which
#                              every time stamp in the packages takes
# A source archive made by `git archive` has no history: git wrote the commit and its tag into
# zelpa-commit.txt then (export-subst in .gitattributes).
find_package(Git QUIET)

function(zelpa_git out)
    execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        set(value "")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The commit, its time and the release tag on it, as git tells them in a clone.
function(zelpa_commit_from_git commit time tag)
    zelpa_git(head rev-parse --verify --quiet HEAD)
    zelpa_git(head_time log -1 --format=%ct HEAD)
    zelpa_git(head_tag tag --points-at HEAD --list v${PROJECT_VERSION})
    set(${commit} "${head}" PARENT_SCOPE)
    set(${time} "${head_time}" PARENT_SCOPE)
    set(${tag} "${head_tag}" PARENT_SCOPE)
    # A new commit, checkout or tag configures the build anew.
    # The branch that HEAD names, if any, is among them.
    zelpa_git(ref symbolic-ref --quiet HEAD)
    foreach(path HEAD packed-refs refs/tags ${ref})
        zelpa_git(file rev-parse --path-format=absolute --git-path ${path})
        if(EXISTS "${file}")
            set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                                         ${file})
        endif()
    endforeach()
endfunction()

# The same from the lines that `git archive` substituted: the commit, its time and its
# description, which is the tag itself on a tagged commit.
function(zelpa_commit_from_archive commit time tag)
    file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/zelpa-commit.txt lines)
    list(GET lines 0 archived_commit)
    list(GET lines 1 archived_time)
    list(GET lines 2 described)
    if(archived_commit MATCHES "^[0-9a-f]+$")
        set(${commit} "${archived_commit}" PARENT_SCOPE)
        set(${time} "${archived_time}" PARENT_SCOPE)
        if(described STREQUAL "v${PROJECT_VERSION}")
            set(${tag} "${described}" PARENT_SCOPE)
        endif()
    endif()
endfunction()

set(ZELPA_COMMIT "")
set(zelpa_commit_time "")
set(zelpa_tag "")
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    zelpa_commit_from_git(ZELPA_COMMIT zelpa_commit_time zelpa_tag)
else()
    zelpa_commit_from_archive(ZELPA_COMMIT zelpa_commit_time zelpa_tag)
endif()

if(zelpa_tag)
    set(ZELPA_IS_RELEASE TRUE)
    set(ZELPA_VERSION_DEBIAN ${PROJECT_VERSION})
    set(ZELPA_VERSION_WINDOWS ${PROJECT_VERSION})
else()
    set(ZELPA_IS_RELEASE FALSE)
    string(SUBSTRING "${ZELPA_COMMIT}" 0 12 zelpa_short_commit)
    set(ZELPA_VERSION_DEBIAN ${PROJECT_VERSION}~dev)
    if(zelpa_short_commit)
        string(APPEND ZELPA_VERSION_DEBIAN +g${zelpa_short_commit})
    endif()
    set(ZELPA_VERSION_WINDOWS ${PROJECT_VERSION}-dev)
endif()
if(WIN32)
    set(ZELPA_VERSION ${ZELPA_VERSION_WINDOWS})
else()
    set(ZELPA_VERSION ${ZELPA_VERSION_DEBIAN})
endif()

# Outside a clone and an archive nothing tells the time of the source: the first of 2026, fixed.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ZELPA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(zelpa_commit_time MATCHES "^[0-9]+$")
    set(ZELPA_SOURCE_DATE_EPOCH ${zelpa_commit_time})
else()
    set(ZELPA_SOURCE_DATE_EPOCH 1767225600)
endif()
message(STATUS "Zelpa ${ZELPA_VERSION}")
