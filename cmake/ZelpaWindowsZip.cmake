# Zelpa for Windows as one zip that CPack makes: Zelpa.exe, stripped and linked statically with
# Qt, so that it needs only Windows' own DLLs, with the licence texts that the static link asks
# for (scripts/windows-qt.sh put them beside the Qt it built) and Qt's Czech translation.
get_filename_component(ZELPA_QT_LICENSES "${Qt6_DIR}/../../../licenses" ABSOLUTE)
if(NOT IS_DIRECTORY "${ZELPA_QT_LICENSES}")
    message(FATAL_ERROR "No licence texts beside Qt in ${ZELPA_QT_LICENSES}: build Qt for Windows "
                        "with scripts/windows-qt.sh")
endif()

# Qt's own texts in Czech, the language of the window, for a Windows set to it. A static Qt
# knows no translations folder of its own, so the program looks in translations/ beside itself.
# The files are the same on every platform: Debian's qt6-translations-l10n has them.
find_file(ZELPA_QTBASE_CS qtbase_cs.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

install(TARGETS zelpa RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
install(DIRECTORY ${ZELPA_QT_LICENSES}/ DESTINATION licenses/Qt)
install(FILES ${ZELPA_QTBASE_CS} DESTINATION translations)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Zelpa)
set(CPACK_PACKAGE_VERSION ${ZELPA_VERSION})
set(CPACK_PACKAGE_FILE_NAME Zelpa-${ZELPA_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(ZelpaPackageTimes)
include(CPack)
