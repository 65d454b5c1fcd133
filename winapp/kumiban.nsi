; The Windows installer: kumiban.exe and kumiban-cli.exe with the README, the license and the third-party
; notices, a Start menu entry for the dialog, and an uninstaller registered with Windows; its pages in
; Japanese or English, as the user's Windows speaks. scripts/package-windows runs it as
;   makensis -DVERSION=<project version> -DVERSION4=<the same in four numbers> -DFILES=<folder of the files>
;            -DOUT=<installer> kumiban.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kumiban"

Name "Kumiban"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\Kumiban"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "Kumiban ${VERSION}"

!define MUI_ICON "kumiban.ico"
!define MUI_UNICON "kumiban.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is taken where Windows speaks neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString KumibanRunning ${LANG_JAPANESE} "Kumiban が動いています。閉じてから続けます。$\r$\n変換の途中なら、変換は中止されます（出力ファイルは変換前のままです）。"
LangString KumibanRunning ${LANG_ENGLISH} "Kumiban is running. It is closed before going on.$\r$\nA conversion under way is stopped (its output files stay as they were)."
LangString ProgramInUse ${LANG_JAPANESE} "$0 が使われています。終了してから [再試行] を押してください。"
LangString ProgramInUse ${LANG_ENGLISH} "$0 is in use. Close it, then press Retry."

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "Kumiban"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "朔舎"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "Copyright (c) The Kumiban developers"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "Kumiban のインストーラー"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"

; The dialogs of the installed kumiban.exe (a process whose program is that file, by whatever path it was
; started) are asked to close, the top one first (a message box, the progress dialog, then the dialog
; itself), until none is left; the user is asked first, unless the run is silent. Aborts when the user
; says no.
!macro CLOSE_KUMIBAN un
Function ${un}FileIdentity  ; $R2: the volume and file index of the file $R3 names, or "" when it cannot be opened
  StrCpy $R2 ""
  ; FILE_READ_ATTRIBUTES, shared with everyone, OPEN_EXISTING
  System::Call 'kernel32::CreateFileW(w R3, i 0x80, i 7, p 0, i 3, i 0, p 0) p .R4'
  ${If} $R4 == -1
    Return
  ${EndIf}
  System::Call '*(&i52) p .R6'  ; BY_HANDLE_FILE_INFORMATION
  System::Call 'kernel32::GetFileInformationByHandle(p R4, p R6) i .R7'
  ${If} $R7 != 0
    System::Call '*$R6(i, i, i, i, i, i, i, i .R7, i, i, i, i .R8, i .R9)'
    StrCpy $R2 "$R7:$R8:$R9"
  ${EndIf}
  System::Free $R6
  System::Call 'kernel32::CloseHandle(p R4)'
FunctionEnd

Function ${un}FindKumiban  ; $R0: a dialog of the installed kumiban.exe, or 0
  StrCpy $R0 0
  StrCpy $R3 "$INSTDIR\kumiban.exe"
  Call ${un}FileIdentity
  ${If} $R2 == ""
    Return
  ${EndIf}
  StrCpy $5 $R2
  StrCpy $R1 0
  ${Do}
    FindWindow $R1 "#32770" "" "" $R1
    ${If} $R1 == 0
      ${Break}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p $R1, *i .r2)'
    System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r2) p .r3'  ; PROCESS_QUERY_LIMITED_INFORMATION
    ${If} $3 != 0
      System::Call 'kernel32::QueryFullProcessImageNameW(p r3, i 0, w .R3, *i ${NSIS_MAX_STRLEN})'
      System::Call 'kernel32::CloseHandle(p r3)'
      Call ${un}FileIdentity
      ${If} $R2 == $5
        StrCpy $R0 $R1
        ${Break}
      ${EndIf}
    ${EndIf}
  ${Loop}
FunctionEnd

Function ${un}CloseKumiban
  Call ${un}FindKumiban
  ${If} $R0 == 0
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONINFORMATION "$(KumibanRunning)" /SD IDOK IDOK close
  Abort
  close:
  ${For} $R5 1 100
    SendMessage $R0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
    Sleep 200
    Call ${un}FindKumiban
    ${If} $R0 == 0
      ${Break}
    ${EndIf}
  ${Next}
FunctionEnd
!macroend
!insertmacro CLOSE_KUMIBAN ""
!insertmacro CLOSE_KUMIBAN "un."

Function un.InUse  ; $0 becomes $1 when $INSTDIR\$1 is there and in use
  ${If} ${FileExists} "$INSTDIR\$1"
    ClearErrors
    FileOpen $2 "$INSTDIR\$1" a
    ${If} ${Errors}
      StrCpy $0 $1
    ${Else}
      FileClose $2
    ${EndIf}
  ${EndIf}
FunctionEnd

; Waits until neither program is in use (a program that runs cannot be opened for writing), a little
; for one that is closing; then asks the user to close the one still in use, or aborts a silent run,
; before anything has been removed.
Function un.WaitForPrograms
  ${Do}
    ${For} $R5 1 50
      StrCpy $0 ""
      StrCpy $1 "kumiban.exe"
      Call un.InUse
      StrCpy $1 "kumiban-cli.exe"
      Call un.InUse
      ${If} $0 == ""
        Return
      ${EndIf}
      Sleep 200
    ${Next}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramInUse)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Abort
    retry:
  ${Loop}
FunctionEnd

Section "Kumiban"
  SetRegView 64
  SetShellVarContext all
  Call CloseKumiban
  SetOutPath "$INSTDIR"
  File "${FILES}\kumiban.exe"
  File "${FILES}\kumiban-cli.exe"
  File "${FILES}\README.md"
  File "${FILES}\LICENSE.txt"
  File "${FILES}\THIRD-PARTY-NOTICES.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Kumiban.lnk" "$INSTDIR\kumiban.exe" "" "$INSTDIR\kumiban.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kumiban"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "朔舎"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kumiban.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; A program still in use stops the uninstaller before anything is gone. The remembered paths (HKEY_CURRENT_USER\Software\朔舎\kumiban) are the user's and stay.
Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Call un.CloseKumiban
  Call un.WaitForPrograms
  Delete "$INSTDIR\kumiban.exe"
  Delete "$INSTDIR\kumiban-cli.exe"
  Delete "$SMPROGRAMS\Kumiban.lnk"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; This uninstaller runs as a copy of itself in a folder of %TEMP%, which Windows is asked to remove
  ; when it next starts; the folder is asked for again here, after its file, so that it goes too.
  ${GetFileName} "$EXEDIR" $1
  StrCpy $1 $1 4
  ${If} $1 == "~nsu"
    RMDir /REBOOTOK "$EXEDIR"
  ${EndIf}
SectionEnd
