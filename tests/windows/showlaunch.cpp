// Starts a program the way a shortcut set to run it maximised or minimised does: with a show
// command in its start-up information.
//   showlaunch.exe SHOW_COMMAND PROGRAM
// SHOW_COMMAND is the number of an SW_ value (3 maximised, 7 minimised without activating it).
// Waits for the program to end and returns its exit code; 2 if it could not be started.
#include "tests/windows/exitcode.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: showlaunch SHOW_COMMAND PROGRAM\n");
        return 2;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(std::atoi(argv[1]));
    std::string commandLine = std::string("\"") + argv[2] + "\"";
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(argv[2], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "showlaunch: %s cannot be started (error %lu)\n", argv[2],
                     GetLastError());
        return 2;
    }
    return waitForExitCode(process);
}
