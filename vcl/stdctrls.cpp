#include "vcl/stdctrls.h"

#include "vcl/forms.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <exception>

namespace vcl {

namespace {

// A text of a menu item as Qt's own text controls label it, in Qt's translation, followed by
// its shortcut.
QString textControlItem(const char* text, QKeySequence::StandardKey shortcut) {
    return QCoreApplication::translate("QWidgetTextControl", text) + QLatin1Char('\t') +
           QKeySequence(shortcut).toString(QKeySequence::NativeText);
}

// The text up to its first line break, of whatever kind.
QString firstLine(const QString& text) {
    const auto* const lineBreak = std::find_if(text.begin(), text.end(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
    return text.left(lineBreak - text.begin());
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
// the items) taking the first line too.
void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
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
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy =
        menu->addAction(textControlItem("&Copy", QKeySequence::Copy), this, &TLabel::copySelection);
    copy->setEnabled(hasSelectedText());
    menu->addSeparator();
    QAction* selectAll =
        menu->addAction(textControlItem("Select All", QKeySequence::SelectAll), this,
                        [this] { setSelection(0, static_cast<int>(text().size())); });
    selectAll->setEnabled(!text().isEmpty());
    menu->popup(event->globalPos());
}

void TLabel::copySelection() const {
    QGuiApplication::clipboard()->setText(selectedText());
}

void TLabel::sizeToCaption() {
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    resize(fontMetrics().horizontalAdvance(measured), TextHeight(font()));
}

} // namespace vcl
