// Holds a file open as a program that reads it does, letting others read it but not write or
// delete it, until it is ended:
//   fileholder.exe FILE
// Prints "held" once the file is open; returns 1 if it cannot be opened.
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fileholder FILE\n");
        return 2;
    }
    const HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("%s: cannot be opened\n", argv[1]);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
