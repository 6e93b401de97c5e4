#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Waits for a process that the launchers of the tests started to end, closes its handles and
// returns its exit code (2 where none can be read, as when it could not be started).
inline int waitForExitCode(PROCESS_INFORMATION& process) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 2;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}
