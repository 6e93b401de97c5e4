// What a shortcut (.lnk) starts, which icon it shows and its description (the tooltip), asked
// of Windows' shell (IShellLink), one "name: value" line each:
//   linkprobe.exe SHORTCUT
// Returns 1 if the shell cannot read SHORTCUT.
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <objbase.h>
#include <shlobj.h>
#include <string>
#include <windows.h>

namespace {

std::wstring toWide(const char* text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, converted.data(), size);
    return converted;
}

bool printShortcut(const std::wstring& path) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link)))) {
        return false;
    }
    IPersistFile* file = nullptr;
    wchar_t target[MAX_PATH]{};
    wchar_t icon[MAX_PATH]{};
    wchar_t description[INFOTIPSIZE]{};
    int iconIndex = -1;
    const bool read =
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
        SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0)) &&
        SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &iconIndex)) &&
        SUCCEEDED(link->GetDescription(description, INFOTIPSIZE));
    if (read) {
        std::printf("target: %ls\nicon: %ls,%d\ndescription: %ls\n", target, icon, iconIndex,
                    description);
    }
    if (file) {
        file->Release();
    }
    link->Release();
    return read;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: linkprobe SHORTCUT\n");
        return 2;
    }
    CoInitialize(nullptr);
    const bool read = printShortcut(toWide(argv[1]));
    CoUninitialize();
    if (!read) {
        std::printf("%s: the shell cannot read it as a shortcut\n", argv[1]);
    }
    return read ? 0 : 1;
}
