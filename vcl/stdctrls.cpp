#include "stdctrls.h"

#include <QKeyEvent>

namespace vcl {

TButton::TButton(QWidget* parent)
    : QPushButton(parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &TButton::Click);
}

// Fires OnClick for a click, however it came.
void TButton::Click() {
    try {
        emit OnClick(this);
    } catch (const std::exception&) {
        if (!Application) {
            throw;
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

void TLabel::sizeToCaption() {
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    resize(fontMetrics().horizontalAdvance(measured), TextHeight(font()));
}

} // namespace vcl
