; The installer's and the uninstaller's own texts, English and Czech; NSIS.template.in includes
; this file as UTF-8. ZelpaFileInUse names the file of $fileInUse, ZelpaNewerInstalled the
; installed version, $installedVersion.
LangString ZelpaRunning ${LANG_ENGLISH} "Zelpa is running: close it and press Retry."
LangString ZelpaRunning ${LANG_CZECH} "Zelpa je spuštěná: zavřete ji a zkuste to znovu."
LangString ZelpaFileInUse ${LANG_ENGLISH} "Another program holds a file of Zelpa open: $fileInUse$\r$\n$\r$\nClose it and press Retry."
LangString ZelpaFileInUse ${LANG_CZECH} "Jiný program má otevřený soubor Zelpy: $fileInUse$\r$\n$\r$\nZavřete ho a zkuste to znovu."
LangString ZelpaNotUninstalled ${LANG_ENGLISH} "The installed Zelpa could not be removed; it stays as it was."
LangString ZelpaNotUninstalled ${LANG_CZECH} "Nainstalovanou Zelpu nešlo odebrat; zůstává, jak byla."
LangString ZelpaNotMoved ${LANG_ENGLISH} "The new files could not be moved into place."
LangString ZelpaNotMoved ${LANG_CZECH} "Nové soubory nešlo přesunout na jejich místo."
LangString ZelpaFinishTitle ${LANG_ENGLISH} "Zelpa ${ZELPA_VERSION} is installed"
LangString ZelpaFinishTitle ${LANG_CZECH} "Zelpa ${ZELPA_VERSION} je nainstalovaná"
LangString ZelpaDescription ${LANG_ENGLISH} "Counts the ways to pay a whole amount with coins of 50, 25, 10, 5 and 1"
LangString ZelpaDescription ${LANG_CZECH} "Spočítá, kolika způsoby lze zaplatit celou částku mincemi 50, 25, 10, 5 a 1"
LangString ZelpaNewerInstalled ${LANG_ENGLISH} "Zelpa $installedVersion is installed, newer than this one (${ZELPA_VERSION}).$\r$\n$\r$\nReplace it with the older version?"
LangString ZelpaNewerInstalled ${LANG_CZECH} "Je nainstalovaná Zelpa $installedVersion, novější než tato (${ZELPA_VERSION}).$\r$\n$\r$\nNahradit ji starší verzí?"
