#include "vcl/stdctrls.h"

#include "vcl/forms.h"
#include "vcl/textmenu.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <exception>

namespace vcl {

namespace {

// The text up to its first line break, of whatever kind.
QString firstLine(const QString& text) {
    const auto* const lineBreak = std::find_if(text.begin(), text.end(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
    return text.left(lineBreak - text.begin());
}

// What a drop of a text does to the field, which takes its first line as a paste does: nothing
// where that line is empty, and a copy where it is not the whole text, so that a source that
// offers to move the text keeps the lines the field leaves; else what the source proposes.
Qt::DropAction firstLineDropAction(const QDropEvent& event) {
    const QString dropped = event.mimeData()->text();
    const QString line = firstLine(dropped);
    if (line.isEmpty()) {
        return Qt::IgnoreAction;
    }
    if (line.size() == dropped.size()) {
        return event.proposedAction();
    }
    return event.possibleActions().testFlag(Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

} // namespace

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        pasteFirstLine(QClipboard::Clipboard);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// The middle button pastes the selection where the windowing system keeps one (X11).
void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteFirstLine(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// Qt's own menu, its Paste item (found by its text in Qt's translation: Qt 6.4 names none of
// the items) taking the first line too. It is laid out in the application's direction, as
// Qt's own menus are, not in the field's, which the form keeps left to right.
void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setLayoutDirection(QGuiApplication::layoutDirection());
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* item : menu->actions()) {
        if (item->text().startsWith(pasteText)) {
            disconnect(item, &QAction::triggered, nullptr, nullptr);
            connect(item, &QAction::triggered, this,
                    [this] { pasteFirstLine(QClipboard::Clipboard); });
        }
    }
    menu->popup(event->globalPos());
}

void TEdit::dragMoveEvent(QDragMoveEvent* event) {
    QLineEdit::dragMoveEvent(event);
    const Qt::DropAction action = firstLineDropAction(*event);
    if (action == Qt::IgnoreAction) {
        event->ignore();
    } else {
        event->setDropAction(action);
    }
}

// Qt's own drop (at the point dropped on, the text then selected) of the first line alone. The
// action is set here: Qt's takes the one that the platform proposes, which on X is the first
// that the source offers, whatever the event allows.
void TEdit::dropEvent(QDropEvent* event) {
    const Qt::DropAction action = firstLineDropAction(*event);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    QMimeData line;
    line.setText(firstLine(event->mimeData()->text()));
    QDropEvent lineDrop(event->position(), action, &line, event->buttons(), event->modifiers());
    QLineEdit::dropEvent(&lineDrop);
    event->setDropAction(action);
    event->setAccepted(lineDrop.isAccepted());
}

void TEdit::pasteFirstLine(QClipboard::Mode mode) {
    const QString pasted = firstLine(QGuiApplication::clipboard()->text(mode));
    if (!pasted.isEmpty() || hasSelectedText()) {
        insert(pasted);
    }
}

TButton::TButton(QWidget* parent)
    : QPushButton(parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &TButton::Click);
}

// The handler is a method that the form owning the button publishes, found by its name.
void TButton::bindOnClick(const QString& name) {
    QObject* owner = parent();
    while (owner && !qobject_cast<TForm*>(owner)) {
        owner = owner->parent();
    }
    OnClick = PublishedMethod(owner, name);
    m_onClickName = name;
}

// Calls OnClick for a click, however it came.
void TButton::Click() {
    if (!OnClick) {
        return;
    }
    try {
        OnClick(this);
    } catch (...) {
        // Only the application object can show it, and nothing may carry it into Qt.
        if (!Application) {
            std::terminate();
        }
        Application->HandleException(std::current_exception());
    }
}

void TButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TLabel::TLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    sizeToCaption();
}

void TLabel::setCaption(const QString& caption) {
    setText(caption);
    sizeToCaption();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        sizeToCaption();
    }
}

void TLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (!(textInteractionFlags() & Qt::TextSelectableByMouse)) {
        event->ignore();
        return;
    }
    PopUpReadOnlyTextMenu(
        this, event->globalPos(),
        {.canCopy = hasSelectedText(),
         .copy = [this] { copySelection(); },
         .canSelectAll = !text().isEmpty(),
         .selectAll = [this] { setSelection(0, static_cast<int>(text().size())); }});
}

void TLabel::copySelection() const {
    QGuiApplication::clipboard()->setText(selectedText());
}

void TLabel::sizeToCaption() {
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    resize(fontMetrics().horizontalAdvance(measured), TextHeight(font()));
}

} // namespace vcl
