// Tells where a shown top-level window stands and how large it is, as Windows itself reports it
// to every program, whatever toolkit drew the window:
//   windowprobe.exe [--restore] CAPTION
// Waits up to 30 seconds for a visible top-level window captioned CAPTION, with --restore
// restores it from minimised or maximised as its system menu does and waits until it is, and
// prints one line:
//   window LEFT TOP RIGHT BOTTOM client WIDTH HEIGHT frame LEFT TOP RIGHT BOTTOM
//   desktop LEFT TOP WIDTH HEIGHT
// its GetWindowRect, its GetClientRect, the frame that Windows counts around a client area for
// the window's styles (AdjustWindowRectEx) and the virtual screen (SM_XVIRTUALSCREEN ...), all in
// the pixels of the display, which a program that is aware of the display's resolution gets
// unscaled. Returns 0, or 1 when no such window showed.
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

struct Search {
    std::wstring caption;
    HWND found = nullptr;
};

// The caption of `window`, up to 255 characters.
std::wstring captionOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

BOOL CALLBACK takeIfShownWithCaption(HWND window, LPARAM search) {
    auto* wanted = reinterpret_cast<Search*>(search);
    if (IsWindowVisible(window) && captionOf(window) == wanted->caption) {
        wanted->found = window;
        return FALSE;
    }
    return TRUE;
}

// The frame around a client area for the styles of `window`, each side as a positive width.
RECT frameForTheStylesOf(HWND window) {
    RECT frame{};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    return {-frame.left, -frame.top, frame.right, frame.bottom};
}

HWND waitForShownWindow(const std::wstring& caption) {
    Search search{caption};
    for (int attempt = 0; attempt < 300 && !search.found; ++attempt) {
        EnumWindows(&takeIfShownWithCaption, reinterpret_cast<LPARAM>(&search));
        if (!search.found) {
            Sleep(100);
        }
    }
    return search.found;
}

// Restores `window` as a click on Restore in its system menu does, and waits up to 30 seconds
// until it is neither minimised nor maximised; false if it stays so.
bool restore(HWND window) {
    PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (!IsIconic(window) && !IsZoomed(window)) {
            return true;
        }
        Sleep(100);
    }
    return false;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const bool restoring = argc == 3 && std::wstring(argv[1]) == L"--restore";
    if (argc != 2 && !restoring) {
        std::fprintf(stderr, "usage: windowprobe [--restore] CAPTION\n");
        return 1;
    }
    SetProcessDPIAware();
    const HWND window = waitForShownWindow(argv[argc - 1]);
    if (!window) {
        std::fprintf(stderr, "windowprobe: no shown window captioned as asked\n");
        return 1;
    }
    if (restoring && !restore(window)) {
        std::fprintf(stderr, "windowprobe: the window stayed minimised or maximised\n");
        return 1;
    }
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const RECT frame = frameForTheStylesOf(window);
    std::printf("window %ld %ld %ld %ld client %ld %ld frame %ld %ld %ld %ld desktop %d %d %d %d\n",
                outer.left, outer.top, outer.right, outer.bottom, client.right, client.bottom,
                frame.left, frame.top, frame.right, frame.bottom,
                GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    std::fflush(stdout);
    return 0;
}
