# The installer for Windows users, Zelpa-<version>-win64-setup.exe: CPack's NSIS generator with
# an installer script of our own (packaging/windows/NSIS.template.in) and Debian's makensis,
# whose 64-bit stub makes it a 64-bit program like Zelpa.exe. Included by ZelpaWindowsZip.cmake
# before CPack.
find_program(ZELPA_MAKENSIS makensis REQUIRED)

set(CPACK_NSIS_EXECUTABLE ${ZELPA_MAKENSIS})
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/windows/CPackOptions.cmake)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/app/icons/mainicon.ico)
# The installer's own version resource: its numbers, which it wants four, and its copyright.
set(CPACK_NSIS_ZELPA_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(CPACK_NSIS_ZELPA_COPYRIGHT ${ZELPA_COPYRIGHT})
# The uninstaller and the installer finished as Zelpa.exe is (packaging/windows/finish.sh).
set(CPACK_NSIS_ZELPA_FINISH ${PROJECT_SOURCE_DIR}/packaging/windows/finish.sh)
# Where the script's includes (its texts, what it shares with the uninstaller's launcher) and
# the launcher's own script are.
set(CPACK_NSIS_ZELPA_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/windows)
