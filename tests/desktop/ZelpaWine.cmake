# The Windows programs of a cross build run here under Wine: ctest, and the test discovery when
# ctest starts, run them through wine-run.sh, quiet and with no display, in the machine's Wine
# prefix (wineprefix.py), which their first start sets up. Debian's wine64 package installs its
# loader and server outside PATH.
find_program(ZELPA_WINE64 NAMES wine64 HINTS /usr/lib/wine)
find_program(ZELPA_WINESERVER NAMES wineserver64 wineserver HINTS /usr/lib/wine)
if(ZELPA_WINE64 AND ZELPA_WINESERVER)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${ZELPA_WINE64}
                                      ${ZELPA_WINESERVER})
endif()
