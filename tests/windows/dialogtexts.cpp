// What the shown dialog boxes say, as Windows itself has their texts, whatever drew them:
//   dialogtexts.exe
// For every visible top-level window of the dialog class (#32770), such as a message box, prints
// a line "dialog: CAPTION", then one line "CLASS: TEXT" for each of its child windows (the
// message, the buttons), in UTF-8. Returns 0.
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr,
                                         nullptr);
    std::string converted(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, converted.data(), size, nullptr, nullptr);
    return converted;
}

std::wstring textOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring classOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

BOOL CALLBACK printChild(HWND child, LPARAM) {
    std::printf("%s: %s\n", utf8(classOf(child)).c_str(), utf8(textOf(child)).c_str());
    return TRUE;
}

BOOL CALLBACK printIfShownDialog(HWND window, LPARAM) {
    if (IsWindowVisible(window) && classOf(window) == L"#32770") {
        std::printf("dialog: %s\n", utf8(textOf(window)).c_str());
        EnumChildWindows(window, &printChild, 0);
    }
    return TRUE;
}

} // namespace

int main() {
    EnumWindows(&printIfShownDialog, 0);
    return 0;
}
