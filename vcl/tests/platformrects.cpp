#include "vcl/tests/platformrects.h"

#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace platformrects {

namespace {

const QPlatformWindow& platformWindowOf(const QWidget& window) {
    return *window.windowHandle()->handle();
}

} // namespace

#ifdef _WIN32
namespace {

HWND windowsWindowOf(const QWidget& window) {
    return reinterpret_cast<HWND>(platformWindowOf(window).winId());
}

} // namespace

QRect outerRect(const QWidget& window) {
    RECT outer{};
    GetWindowRect(windowsWindowOf(window), &outer);
    return {QPoint(outer.left, outer.top),
            QSize(outer.right - outer.left, outer.bottom - outer.top)};
}

QSize clientSize(const QWidget& window) {
    RECT client{};
    GetClientRect(windowsWindowOf(window), &client);
    return {client.right, client.bottom};
}

QMargins frame(const QWidget& window) {
    const HWND native = windowsWindowOf(window);
    RECT frame{};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(native, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(native, GWL_EXSTYLE)));
    return {-frame.left, -frame.top, frame.right, frame.bottom};
}
#else
QRect outerRect(const QWidget& window) {
    return platformWindowOf(window).geometry().marginsAdded(frame(window));
}

QMargins frame(const QWidget& window) {
    return platformWindowOf(window).frameMargins();
}
#endif

} // namespace platformrects
