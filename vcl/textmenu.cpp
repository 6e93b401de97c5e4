#include "vcl/textmenu.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>

namespace vcl {

namespace {

// A text of a menu item as Qt's own text controls label it, in Qt's translation, followed by
// its shortcut.
QString textControlItem(const char* text, QKeySequence::StandardKey shortcut) {
    return QCoreApplication::translate("QWidgetTextControl", text) + QLatin1Char('\t') +
           QKeySequence(shortcut).toString(QKeySequence::NativeText);
}

} // namespace

void PopUpReadOnlyTextMenu(QWidget* owner, QPoint globalPos, const TReadOnlyTextMenu& menu) {
    auto* popup = new QMenu(owner);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setLayoutDirection(QGuiApplication::layoutDirection());
    QAction* copy =
        popup->addAction(textControlItem("&Copy", QKeySequence::Copy), owner, menu.copy);
    copy->setEnabled(menu.canCopy);
    popup->addSeparator();
    QAction* selectAll = popup->addAction(textControlItem("Select All", QKeySequence::SelectAll),
                                          owner, menu.selectAll);
    selectAll->setEnabled(menu.canSelectAll);
    popup->popup(globalPos);
}

} // namespace vcl
