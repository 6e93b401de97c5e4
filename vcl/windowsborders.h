#pragma once

#include <QMargins>

class QWindow;

namespace vcl {

/// The borders that the windowing system counts in the outer rectangle of the top-level
/// `window` beyond the frame margins that Qt reports for it, in device pixels. On Windows those
/// are the resize borders that Qt leaves out of its margins as the invisible ones of Windows 10,
/// while GetWindowRect, the window's outer size to every Windows program, takes them in; there
/// the frame is read from Windows' own rectangles of the window. Elsewhere Qt's margins are the
/// whole frame and there are none.
QMargins bordersBeyondQtFrame(const QWindow& window);

} // namespace vcl
