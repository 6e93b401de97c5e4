#pragma once

#include <QPoint>
#include <functional>

class QWidget;

namespace vcl {

// What the context menu of a text that is only read does: copy and select all, each enabled or
// not.
struct TReadOnlyTextMenu {
    bool canCopy = false;
    std::function<void()> copy;
    bool canSelectAll = false;
    std::function<void()> selectAll;
};

/// Pops up, at `globalPos`, the context menu of a text that `owner` shows and that can be
/// selected but not edited: Copy and Select All as Qt's own text controls name them, in Qt's
/// translation and with their shortcuts, laid out in the application's direction as Qt's own
/// menus are (a menu takes its owner's, which the form keeps left to right). The menu goes once
/// it is closed.
void PopUpReadOnlyTextMenu(QWidget* owner, QPoint globalPos, const TReadOnlyTextMenu& menu);

} // namespace vcl
