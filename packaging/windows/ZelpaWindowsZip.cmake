# Zelpa for Windows as CPack makes it: a zip to run without installing and an installer
# (ZelpaWindowsInstaller.cmake), both holding Zelpa.exe, stripped and linked statically
# with Qt, so that it needs only Windows' own DLLs, with the licence texts that the static link
# asks for (scripts/windows-qt.sh put them beside the Qt it built). Qt's Czech translation is
# inside Zelpa.exe (app/CMakeLists.txt).
get_filename_component(ZELPA_QT_LICENSES "${Qt6_DIR}/../../../licenses" ABSOLUTE)
if(NOT IS_DIRECTORY "${ZELPA_QT_LICENSES}")
    message(FATAL_ERROR "No licence texts beside Qt in ${ZELPA_QT_LICENSES}: build Qt for Windows "
                        "with scripts/windows-qt.sh")
endif()

# The project's licence as a text file that Explorer opens with a double click, in Windows'
# line ends (it holds no @ for configure_file to take for a variable).
set(ZELPA_LICENSE_TXT ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${ZELPA_LICENSE_TXT} @ONLY NEWLINE_STYLE CRLF)

install(TARGETS zelpa RUNTIME DESTINATION .)
install(FILES ${ZELPA_LICENSE_TXT} DESTINATION .)
install(DIRECTORY ${ZELPA_QT_LICENSES}/ DESTINATION licenses/Qt)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME Zelpa)
set(CPACK_PACKAGE_VERSION ${ZELPA_VERSION})
set(CPACK_PACKAGE_FILE_NAME Zelpa-${ZELPA_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(ZelpaPackageTimes)
# Zelpa.exe finished (aligned, checksummed and, with a certificate, signed) before the times.
list(PREPEND CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/windows/finish-staged.cmake)
include(ZelpaWindowsInstaller)
include(CPack)
