; What Zelpa's installer (NSIS.template.in) and the launcher of its uninstaller
; (UninstallLauncher.nsi) both know of an installation.

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelpa"
; What the entry of "Apps & features" runs: UninstallLauncher.nsi.
!define UNINSTALLER "Uninstall.exe"
; NSIS's own uninstaller, which the launcher runs in place.
!define UNINSTALL_WORKER "Uninstall-worker.exe"

; Selects the registry (SHCTX) and the folders of the installation in FOLDER: that of all users
; if its key names FOLDER, else the current user's.
!macro ZELPA_SELECT_INSTALLATION FOLDER
    SetShellVarContext all
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != "${FOLDER}"
        SetShellVarContext current
    ${EndIf}
!macroend
