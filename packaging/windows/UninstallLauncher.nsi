; Uninstall.exe, what Zelpa's entry in "Apps & features" runs, with /S too: it runs NSIS's own
; uninstaller, which the installer wrote beside it, in place (_?=) and waits for it, so that it
; returns only once the uninstallation is done, with the uninstaller's exit code. Started
; without _?=, NSIS's uninstaller copies itself to %TEMP%, starts the copy and returns at once,
; and the copy stays there.
;
; Once the uninstaller is done, this removes it, and then what no program can remove while it
; runs from there: this file, the installation's folder and the parent folders that the
; installer made for it, each only if empty. A command processor does that a second after this
; has ended. Built by NSIS.template.in, which names OUTFILE, ICON, the version, FINISH and
; TEXTS, the file that defines the copyright.

Target amd64-unicode
Unicode true
RequestExecutionLevel user
ManifestSupportedOS Win10
; Made for Windows 6.0 and later, as the installer and Zelpa.exe are.
PESubsysVer 6.0
SilentInstall silent
Name "Zelpa"
OutFile "${OUTFILE}"
Icon "${ICON}"
SetCompressor /SOLID lzma
SetDateSave off

!include "${TEXTS}"

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "Zelpa"
VIAddVersionKey /LANG=0 "FileDescription" "Zelpa Uninstall"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${VENDOR}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"
; Finished as the installer and the uninstaller are (finish.sh).
!finalize '"${FINISH}" "%1"' = 0

!include FileFunc.nsh
!include LogicLib.nsh
!include WordFunc.nsh
!include "${__FILEDIR__}/Installation.nsh"

!define CREATE_NO_WINDOW 0x08000000

; Starts COMMAND ($0) with no window, in the system folder, and returns at once.
Function StartHidden
    System::Alloc 104
    Pop $1
    System::Call '*$1(i 104)'
    System::Alloc 24
    Pop $2
    System::Call 'kernel32::CreateProcessW(p 0, w r0, p 0, p 0, i 0, i ${CREATE_NO_WINDOW}, p 0, w "$SYSDIR", p r1, p r2) i .r3'
    ${If} $3 <> 0
        System::Call '*$2(p .r4, p .r5)'
        System::Call 'kernel32::CloseHandle(p r4)'
        System::Call 'kernel32::CloseHandle(p r5)'
    ${EndIf}
    System::Free $1
    System::Free $2
FunctionEnd

Section
    ${GetParameters} $R0
    !insertmacro ZELPA_SELECT_INSTALLATION "$EXEDIR"
    ; The commands that remove the installation's folder and the parent folders that the
    ; installer made for it, the deepest first, each only if empty; the uninstaller removes the
    ; key that names them.
    StrCpy $R4 'rd "$EXEDIR" 2>nul'
    ReadRegStr $R1 SHCTX "${UNINSTALL_KEY}" "ZelpaCreatedFolders"
    ${If} $R1 != ""
        ${WordReplace} "$R1" "|" '" 2>nul & rd "' "+" $R1
        StrCpy $R4 '$R4 & rd "$R1" 2>nul'
    ${EndIf}
    ClearErrors
    ExecWait '"$EXEDIR\${UNINSTALL_WORKER}" $R0 _?=$EXEDIR' $R2
    ${If} ${Errors}
        SetErrorLevel 2
        Return
    ${EndIf}
    SetErrorLevel $R2
    ${If} $R2 = 0
        Delete "$EXEDIR\${UNINSTALL_WORKER}"
        ; A second (ping's wait) after this has ended, which takes a moment: Wine refuses any
        ; deletion of a file for good once one was tried while the file ran.
        StrCpy $0 '"$SYSDIR\cmd.exe" /d /q /c ping -n 2 127.0.0.1 >nul & del /f /q "$EXEDIR\${UNINSTALLER}" & $R4'
        Call StartHidden
    ${EndIf}
SectionEnd
