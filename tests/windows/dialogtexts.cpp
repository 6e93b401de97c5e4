// What the shown dialog boxes say, as Windows itself has their texts, whatever drew them:
//   dialogtexts.exe
// For every visible top-level window of the dialog class (#32770), such as a message box, prints
// a line "dialog: CAPTION", then one line "CLASS: TEXT" for each of its shown child windows
// (the message, the buttons, the controls of a wizard's page), in UTF-8; a picture's TEXT is
// "[picture]". A line break in a text is written "\n" and a backslash "\\", so that each text
// stays on its line. Returns 0.
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

std::string utf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, converted.data(), size, nullptr, nullptr);
    return converted;
}

// The text as Windows keeps it, asked without a message to the window, which a program busy in
// a modal loop of its own might leave unanswered.
std::wstring textOf(HWND window) {
    std::wstring text(4096, L'\0');
    text.resize(static_cast<std::size_t>(
        InternalGetWindowText(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// One line of any text: CR LF and LF as \n, a backslash as \\.
std::wstring escaped(const std::wstring& text) {
    std::wstring line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
            continue;
        }
        line += text[i] == L'\n' ? L"\\n" : text[i] == L'\\' ? L"\\\\" : std::wstring(1, text[i]);
    }
    return line;
}

std::wstring classOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

bool isPicture(HWND window) {
    return classOf(window) == L"Static" &&
           (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & SS_TYPEMASK) == SS_BITMAP;
}

BOOL CALLBACK printChild(HWND child, LPARAM) {
    if (IsWindowVisible(child)) {
        const std::string text = isPicture(child) ? "[picture]" : utf8(escaped(textOf(child)));
        std::printf("%s: %s\n", utf8(classOf(child)).c_str(), text.c_str());
    }
    return TRUE;
}

BOOL CALLBACK printIfShownDialog(HWND window, LPARAM) {
    if (IsWindowVisible(window) && classOf(window) == L"#32770") {
        std::printf("dialog: %s\n", utf8(escaped(textOf(window))).c_str());
        EnumChildWindows(window, &printChild, 0);
    }
    return TRUE;
}

} // namespace

int main() {
    EnumWindows(&printIfShownDialog, 0);
    return 0;
}
