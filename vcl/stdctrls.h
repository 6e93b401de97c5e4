#pragma once

#include "vcl/methodbinding.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>
#include <string>

namespace vcl {

// A one-line edit field with no limit on the length of its text (a QLineEdit cuts what is
// typed or pasted at 32767 characters). Its text crosses into the program as UTF-8. Of a text
// pasted in (Ctrl+V, Shift+Insert, the context menu's Paste, the middle button) or dropped on
// it, only the first line is taken, as a one-line field of the platform takes it.
class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    explicit TEdit(QWidget* parent = nullptr)
        : QLineEdit(parent) {
        setMaxLength(std::numeric_limits<int>::max());
    }

    /// The whole text as the user typed it.
    std::string Text() const { return text().toStdString(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void pasteFirstLine(QClipboard::Mode mode);
};

// A push button that is neither a default nor a cancel button: a mouse click, or Space or
// Enter while it has the focus, calls OnClick. The button calls the handler itself and hands
// whatever leaves it to the application object, so that no exception unwinds through Qt.
class TButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    /// The name of the method of the owning form that handles the click, as a form
    /// description binds it.
    Q_PROPERTY(QString OnClick READ onClickName WRITE bindOnClick)

public:
    /// A button with no click handler.
    explicit TButton(QWidget* parent = nullptr);

    /// The click event, called with the button as Sender.
    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString onClickName() const { return m_onClickName; }
    void bindOnClick(const QString& name);
    void Click();

    QString m_onClickName;
};

// A label that sizes itself to its caption, its left edge fixed. An empty label is as wide as
// one space and one line high. The caption is plain text. A label whose text is selectable by
// the mouse offers Copy and Select All in its context menu, which Qt 6.4's own label offers
// only over a link.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setCaption)

public:
    /// An empty label: one space wide and one line high.
    explicit TLabel(QWidget* parent = nullptr);

    /// The text shown; setting it resizes the label to the text at once.
    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& caption) { setCaption(QString::fromStdString(caption)); }

protected:
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setCaption(const QString& caption);
    void copySelection() const;
    void sizeToCaption();
};

} // namespace vcl
