; The installer's and the uninstaller's own texts, English and Czech; NSIS.template.in includes
; this file as UTF-8. ZelpaFileInUse names the file of $fileInUse, ZelpaNewerInstalled the
; installed version, $installedVersion, and the texts of the other kind of installation its folder,
; $otherFolder.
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
LangString ZelpaAlsoForTheUser ${LANG_ENGLISH} "Zelpa is also installed for you alone, in $otherFolder.$\r$\n$\r$\nRemove that installation once this one for all users is done?"
LangString ZelpaAlsoForTheUser ${LANG_CZECH} "Zelpa je nainstalovaná také jen pro vás, v $otherFolder.$\r$\n$\r$\nOdebrat tuto instalaci, až bude hotová tato pro všechny uživatele?"
LangString ZelpaAlsoForAllUsers ${LANG_ENGLISH} "Zelpa is also installed for all users, in $otherFolder.$\r$\n$\r$\nRemove that installation once this one for you alone is done? Windows will ask for an administrator's consent."
LangString ZelpaAlsoForAllUsers ${LANG_CZECH} "Zelpa je nainstalovaná také pro všechny uživatele, v $otherFolder.$\r$\n$\r$\nOdebrat tuto instalaci, až bude hotová tato jen pro vás? Windows si vyžádá souhlas správce."
LangString ZelpaOtherKindNotRemoved ${LANG_ENGLISH} "Zelpa in $otherFolder could not be removed; it stays as it was."
LangString ZelpaOtherKindNotRemoved ${LANG_CZECH} "Zelpu v $otherFolder nešlo odebrat; zůstává, jak byla."
