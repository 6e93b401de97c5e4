#include "vcl/windowsborders.h"

#include <QWindow>
#include <qpa/qplatformwindow.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace vcl {

#ifdef _WIN32
namespace {

// The frame that Windows draws around the client area of `window`: its window rectangle
// (GetWindowRect) less its client rectangle (GetClientRect) where that stands on the screen.
QMargins drawnFrame(HWND window) {
    RECT outer{};
    RECT client{};
    POINT clientCorner{0, 0};
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client) ||
        !ClientToScreen(window, &clientCorner)) {
        return {};
    }
    return {clientCorner.x - outer.left, clientCorner.y - outer.top,
            outer.right - (clientCorner.x + client.right),
            outer.bottom - (clientCorner.y + client.bottom)};
}

} // namespace
#endif

QMargins bordersBeyondQtFrame([[maybe_unused]] const QWindow& window) {
#ifdef _WIN32
    const QPlatformWindow* platformWindow = window.handle();
    if (platformWindow && window.isTopLevel()) {
        return drawnFrame(reinterpret_cast<HWND>(platformWindow->winId())) -
               platformWindow->frameMargins();
    }
#endif
    return {};
}

} // namespace vcl
