#include "vcl/errorbox.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace vcl {

namespace {

// The text as QTextLayout takes it: a line feed is a line break, as in any plain-text label.
// The replacement keeps every character where it is.
QString withLineBreaks(QString text) {
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

QTextOption wrapping(QTextOption::WrapMode mode) {
    QTextOption option;
    option.setWrapMode(mode);
    return option;
}

// Whether `line` of `text`, laid out to break anywhere, ends inside a word although a space
// earlier on it offers a place to break.
bool endsInsideAWordAfterASpace(const QTextLine& line, const QString& text) {
    const qsizetype start = line.textStart();
    const qsizetype end = start + line.textLength();
    if (end >= text.size() || text.at(end).isSpace() || text.at(end - 1).isSpace()) {
        return false;
    }
    const auto words = QStringView(text).mid(start + 1, end - start - 1);
    return std::any_of(words.begin(), words.end(), [](QChar c) { return c.isSpace(); });
}

// The screen that a box over `parent` appears on, less its panels.
QRect availableScreen(const QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

} // namespace

TMessageText::TMessageText(const QString& text, int maxWidth, QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    layOut(maxWidth);
    setFixedSize(m_size);
}

// Each line is laid out to break anywhere, which costs its length; only a line that then ends
// inside a word after a space is laid out again to break at the space, and Qt's search for the
// end of that word is made once for each word longer than a line.
void TMessageText::layOut(int maxWidth) {
    const QString shown = withLineBreaks(text());
    m_layout.setText(shown);
    m_layout.setFont(font());
    m_layout.setCacheEnabled(true);
    const QTextOption anywhere = wrapping(QTextOption::WrapAnywhere);
    const QTextOption atSpaces = wrapping(QTextOption::WrapAtWordBoundaryOrAnywhere);

    qreal height = 0;
    qreal widest = 0;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        m_layout.setTextOption(anywhere);
        line.setLineWidth(maxWidth);
        if (endsInsideAWordAfterASpace(line, shown)) {
            m_layout.setTextOption(atSpaces);
            line.setLineWidth(maxWidth);
        }
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    m_layout.endLayout();
    m_size = QSize(static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(height)));
}

QStringList TMessageText::Lines() const {
    QStringList lines;
    for (int index = 0; index < m_layout.lineCount(); ++index) {
        const QTextLine line = m_layout.lineAt(index);
        lines.append(text().mid(line.textStart(), line.textLength()));
    }
    return lines;
}

// Draws only the lines that the exposed part shows.
void TMessageText::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    m_layout.draw(&painter, QPointF(0, 0), {}, event->rect());
}

TErrorBox::TErrorBox(const QString& caption, const QString& message, QWidget* parent)
    : QDialog(parent)
    , m_icon(new QLabel(this))
    , m_area(new QScrollArea(this))
    , m_text(new TMessageText(message, availableScreen(parent).width() / 2, m_area))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok, this)) {
    setWindowTitle(caption);
    showStopIcon();
    fitAreaToMessage(availableScreen(parent).height() * 2 / 3);

    m_buttons->setCenterButtons(
        style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // OK takes the focus, as in any message box, also where the message could take it to
    // scroll; Tab moves it there.
    m_buttons->button(QDialogButtonBox::Ok)->setFocus();

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(m_icon, 0, 0, Qt::AlignTop);
    grid->addWidget(m_area, 0, 1);
    grid->addWidget(m_buttons, 1, 0, 1, 2);
}

void TErrorBox::showStopIcon() {
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const QIcon stop = style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this);
    m_icon->setPixmap(stop.pixmap(QSize(size, size), devicePixelRatio()));
}

// The area shows the message's whole width, and its whole height up to `maxHeight`; a taller
// message scrolls, and the area then takes the focus from Tab to be scrolled by keys.
void TErrorBox::fitAreaToMessage(int maxHeight) {
    const bool scrolls = m_text->height() > maxHeight;
    const int barWidth = scrolls ? m_area->verticalScrollBar()->sizeHint().width() : 0;
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setWidget(m_text);
    m_area->setFixedSize(m_text->width() + barWidth, std::min(m_text->height(), maxHeight));
    m_area->setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::NoFocus);
}

// Screen readers announce the box as it appears, as they do any alert.
void TErrorBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace vcl
