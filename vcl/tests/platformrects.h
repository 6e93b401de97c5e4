#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// A shown window's rectangles in device pixels as the platform reports them to every program:
// on Windows Windows' own, which Qt's view leaves the resize borders out of; elsewhere those of
// Qt's platform window with the frame that the windowing system reports.
namespace platformrects {

/// The outer rectangle, frame included (on Windows GetWindowRect).
QRect outerRect(const QWidget& window);

#ifdef _WIN32
/// The size of the client area (GetClientRect).
QSize clientSize(const QWidget& window);
#endif

/// The frame around the client area: on Windows the one that Windows counts for any window of
/// the window's styles (AdjustWindowRectEx), elsewhere the one the windowing system reports.
QMargins frame(const QWidget& window);

} // namespace platformrects
