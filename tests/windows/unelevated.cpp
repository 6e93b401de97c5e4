// Starts a program as Explorer does for an administrator under UAC: with the limited token that
// Windows links to the elevated one this process runs with, so that the program is not elevated.
//   unelevated.exe PROGRAM [ARGUMENTS...]
// Waits for the program to end and returns its exit code; 2 if it could not be started.
#include "tests/windows/exitcode.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

// The command line of PROGRAM ARGUMENTS...: the program in quotes, and each argument that
// holds a space (NSIS takes its options, such as /S, only unquoted).
std::string commandLine(int argc, char** argv) {
    std::string line = std::string("\"") + argv[1] + '"';
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool quoted = argument.find(' ') != std::string::npos;
        line += quoted ? " \"" + argument + '"' : " " + argument;
    }
    return line;
}

HANDLE limitedToken() {
    HANDLE own = nullptr;
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own)) {
        return nullptr;
    }
    const bool found =
        GetTokenInformation(own, TokenLinkedToken, &linked, sizeof(linked), &size) != 0;
    CloseHandle(own);
    return found ? linked.LinkedToken : nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: unelevated PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    HANDLE token = limitedToken();
    std::string line = commandLine(argc, argv);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!token || !CreateProcessAsUserA(token, argv[1], line.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "unelevated: %s cannot be started unelevated (error %lu)\n", argv[1],
                     GetLastError());
        return 2;
    }
    CloseHandle(token);
    return waitForExitCode(process);
}
