#include "vcl/showcommand.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace vcl {

Qt::WindowState requestedWindowState() {
#ifdef _WIN32
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW) {
        switch (startup.wShowWindow) {
        case SW_SHOWMAXIMIZED:
            return Qt::WindowMaximized;
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
        case SW_MINIMIZE:
            return Qt::WindowMinimized;
        default:
            break;
        }
    }
#endif
    return Qt::WindowNoState;
}

} // namespace vcl
