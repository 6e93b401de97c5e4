#include "vcl/errorbox.h"

#include "vcl/textmenu.h"
#include "vcl/windowsborders.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace vcl {

namespace {

// A message box's frame: fixed, with a caption and a close button, and no button to minimise
// or maximise it (on Windows a dialog frame, not a sizeable one).
const Qt::WindowFlags kMessageBoxFrame = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint;

// The sound of the platform for an error: Windows' "critical stop", elsewhere the desktop's
// bell.
void playErrorSound() {
#ifdef _WIN32
    MessageBeep(MB_ICONHAND);
#else
    QApplication::beep();
#endif
}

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

// The keys that move the caret, each with the key that selects as far.
struct CaretKeys {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
};

const std::array<CaretKeys, 10> kCaretKeys{{
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
}};

} // namespace

TMessageText::TMessageText(const QString& text, int maxWidth, QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setCursor(Qt::IBeamCursor);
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

QString TMessageText::SelectedText() const {
    return text().mid(std::min(m_anchor, m_cursor), std::abs(m_cursor - m_anchor));
}

void TMessageText::Copy() const {
    const QString selected = SelectedText();
    QGuiApplication::clipboard()->setText(selected.isEmpty() ? text() : selected);
}

bool TMessageText::SelectByKey(const QKeyEvent& event) {
    if (event.matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    for (const CaretKeys& keys : kCaretKeys) {
        if (event.matches(keys.select)) {
            select(m_anchor, targetOf(keys.move));
            offerSelection();
            return true;
        }
        if (event.matches(keys.move)) {
            // A step to the side with text selected ends at that side of the selection.
            int caret = targetOf(keys.move);
            if (m_anchor != m_cursor && keys.move == QKeySequence::MoveToNextChar) {
                caret = std::max(m_anchor, m_cursor);
            } else if (m_anchor != m_cursor && keys.move == QKeySequence::MoveToPreviousChar) {
                caret = std::min(m_anchor, m_cursor);
            }
            select(caret, caret);
            return true;
        }
    }
    return false;
}

// Where a key that moves the caret takes it from where it is: a line up or down keeps its
// place across as near as the other line allows, and past the first or last line goes to
// that end of the text.
int TMessageText::targetOf(QKeySequence::StandardKey move) const {
    const int end = static_cast<int>(text().size());
    const int lineIndex = lineIndexOf(m_cursor);
    const QTextLine line = m_layout.lineAt(lineIndex);
    const int lineStart = line.isValid() ? line.textStart() : 0;
    int lineEnd = line.isValid() ? lineStart + line.textLength() : end;
    if (lineEnd > lineStart && text().at(lineEnd - 1) == QLatin1Char('\n')) {
        --lineEnd;
    }
    const auto onLine = [this, &line](int index, int beyond) {
        if (index < 0 || index >= m_layout.lineCount()) {
            return beyond;
        }
        return m_layout.lineAt(index).xToCursor(line.cursorToX(m_cursor));
    };
    switch (move) {
    case QKeySequence::MoveToNextChar:
        return m_layout.nextCursorPosition(m_cursor);
    case QKeySequence::MoveToPreviousChar:
        return m_layout.previousCursorPosition(m_cursor);
    case QKeySequence::MoveToNextWord:
        return m_layout.nextCursorPosition(m_cursor, QTextLayout::SkipWords);
    case QKeySequence::MoveToPreviousWord:
        return m_layout.previousCursorPosition(m_cursor, QTextLayout::SkipWords);
    case QKeySequence::MoveToStartOfLine:
        return lineStart;
    case QKeySequence::MoveToEndOfLine:
        return lineEnd;
    case QKeySequence::MoveToNextLine:
        return onLine(lineIndex + 1, end);
    case QKeySequence::MoveToPreviousLine:
        return onLine(lineIndex - 1, 0);
    case QKeySequence::MoveToStartOfDocument:
        return 0;
    default:
        return end;
    }
}

// Draws only the lines that the exposed part shows, the selection in the palette's highlight.
void TMessageText::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QList<QTextLayout::FormatRange> selections;
    if (m_anchor != m_cursor) {
        QTextLayout::FormatRange selected;
        selected.start = std::min(m_anchor, m_cursor);
        selected.length = std::abs(m_cursor - m_anchor);
        selected.format.setBackground(palette().brush(QPalette::Highlight));
        selected.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(selected);
    }
    m_layout.draw(&painter, QPointF(0, 0), selections, event->rect());
}

// A press starts a selection, or with Shift extends the one there is.
void TMessageText::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    const int position = positionAt(event->position());
    select(event->modifiers().testFlag(Qt::ShiftModifier) ? m_anchor : position, position);
}

void TMessageText::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    select(m_anchor, positionAt(event->position()));
}

void TMessageText::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        offerSelection();
    }
    QLabel::mouseReleaseEvent(event);
}

// A double-click selects the word under the mouse, or the run of spaces or the sign there; the
// release that follows offers it as the windowing system's selection.
void TMessageText::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || text().isEmpty()) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    const int character = std::min(positionAt(event->position(), QTextLine::CursorOnCharacter),
                                   static_cast<int>(text().size()) - 1);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text());
    words.setPosition(character + 1);
    const auto start = static_cast<int>(words.toPreviousBoundary());
    words.setPosition(character);
    const auto end = static_cast<int>(words.toNextBoundary());
    select(start, end);
}

// Copy takes what Ctrl+C takes: the selection, or the whole text where nothing is selected.
void TMessageText::contextMenuEvent(QContextMenuEvent* event) {
    PopUpReadOnlyTextMenu(this, event->globalPos(),
                          {.canCopy = true,
                           .copy = [this] { Copy(); },
                           .canSelectAll = !text().isEmpty(),
                           .selectAll = [this] { selectAll(); }});
}

// The place between characters nearest to `point`, or the character under it: on the line at
// its height, or on the first or last line above or below them all.
int TMessageText::positionAt(QPointF point, QTextLine::CursorPosition at) const {
    if (m_layout.lineCount() == 0) {
        return 0;
    }
    int first = 0;
    int last = m_layout.lineCount() - 1;
    while (first < last) {
        const int middle = (first + last) / 2;
        const QTextLine line = m_layout.lineAt(middle);
        if (point.y() < line.y() + line.height()) {
            last = middle;
        } else {
            first = middle + 1;
        }
    }
    return m_layout.lineAt(first).xToCursor(point.x(), at);
}

// The index of the line that holds `position`, the last line for the end of the text.
int TMessageText::lineIndexOf(int position) const {
    const QTextLine line = m_layout.lineForTextPosition(position);
    return line.isValid() ? line.lineNumber() : m_layout.lineCount() - 1;
}

void TMessageText::select(int anchor, int cursor) {
    m_anchor = anchor;
    m_cursor = cursor;
    update();
}

void TMessageText::selectAll() {
    select(0, static_cast<int>(text().size()));
    offerSelection();
}

// A selection is the windowing system's selection too, where it keeps one (X11).
void TMessageText::offerSelection() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_anchor != m_cursor && clipboard->supportsSelection()) {
        clipboard->setText(SelectedText(), QClipboard::Selection);
    }
}

TErrorBox::TErrorBox(const QString& caption, const QString& message, QWidget* parent)
    : QDialog(parent, kMessageBoxFrame)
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
    m_buttons->button(QDialogButtonBox::Ok)->installEventFilter(this);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(m_icon, 0, 0, Qt::AlignTop);
    grid->addWidget(m_area, 0, 1);
    grid->addWidget(m_buttons, 1, 0, 1, 2);
    // The box takes its size now, before its native window exists: Qt makes a window before it
    // lays it out, and a window manager may keep the size a fixed-size window was made with.
    grid->activate();
#ifdef _WIN32
    // Windows frames a window as it is made, so the box's own frame tells how wide it may be.
    create();
#endif
    widenForCaption(availableScreen(parent).width());
}

QFont CaptionFont() {
    if (const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme()) {
        if (const QFont* font = theme->font(QPlatformTheme::TitleBarFont)) {
            return *font;
        }
    }
    QFont bold = QApplication::font();
    bold.setBold(true);
    return bold;
}

// The title bar shows the caption beside the window's icon and its close button, for which
// three title bars' heights leave room; the buttons, which span the box, widen it.
void TErrorBox::widenForCaption(int screenWidth) {
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int wanted = QFontMetrics(CaptionFont()).horizontalAdvance(windowTitle()) + 3 * titleBar;
    const QMargins frame = expectedFrame();
    const int widest = screenWidth - frame.left() - frame.right();
    const int widened = std::min(wanted, widest);
    if (widened > width()) {
        m_buttons->setMinimumWidth(m_buttons->width() + widened - width());
        layout()->activate();
    }
}

void TErrorBox::setVisible(bool visible) {
    const bool showing = visible && !isVisible();
    if (showing && !testAttribute(Qt::WA_Moved)) {
        m_centredBy = expectedFrame();
        centreOnScreen(*m_centredBy);
    }
    const bool onWayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (showing && onWayland) {
        create();
        limitWindowSize(QSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
    QDialog::setVisible(visible);
    if (showing && onWayland && windowHandle()->frameMargins().isNull()) {
        limitWindowSize(size(), size());
    }
}

// Qt would centre the box over its owner; placed here, the box keeps this place. Moved before
// its native window exists, the box is placed by its frame's corner once the frame is known;
// Qt places a window by the corner of its own frame, which lies inside the borders that Windows
// counts beyond it.
void TErrorBox::centreOnScreen(const QMargins& frame) {
    const QRect screen = availableScreen(parentWidget());
    const QSize outer = size().grownBy(frame);
    const QMargins beyond = bordersBeyondOwnFrame();
    move(screen.x() + std::max(0, (screen.width() - outer.width()) / 2) + beyond.left(),
         screen.y() + std::max(0, (screen.height() - outer.height()) / 2) + beyond.top());
}

// Once the windowing system has framed the box, a frame other than the one it was centred by
// (a window manager frames a box that cannot be resized without a grip) centres it anew.
void TErrorBox::centreAgainOnceFramed() {
    const QMargins frame = ownFrame();
    if (!m_centredBy || frame.isNull()) {
        return;
    }
    const QMargins centredBy = *m_centredBy;
    m_centredBy.reset();
    if (frame != centredBy) {
        centreOnScreen(frame);
    }
}

// On Wayland, where Qt draws the title bar itself, a compositor takes a window's size limits
// for the whole window, title bar included, and Qt 6.4 gives it those of the part inside: limits
// it cannot meet. The box's window shows with none, which any compositor meets, and takes its
// size as its limits again where the compositor draws the frame (Qt then tells of none); the box
// keeps its size by its layout, and a compositor resizes a window only as the user drags its
// edge.
void TErrorBox::limitWindowSize(QSize minimum, QSize maximum) {
    windowHandle()->setMinimumSize(minimum);
    windowHandle()->setMaximumSize(maximum);
}

bool TErrorBox::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate:
        centreAgainOnceFramed();
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

// The frame that the box will have: its own where its window has one already (on Windows as
// soon as it is made), else its owner's, as the windowing system frames a box as it framed the
// window it belongs to.
QMargins TErrorBox::expectedFrame() const {
    const QMargins own = ownFrame();
    if (!own.isNull()) {
        return own;
    }
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QWindow* ownerWindow = owner ? owner->windowHandle() : nullptr;
    return ownerWindow && ownerWindow->handle() ? ownerWindow->frameMargins() : QMargins();
}

// The frame around the box as the windowing system counts it, none while it has none.
QMargins TErrorBox::ownFrame() const {
    const QWindow* own = windowHandle();
    if (!own || !own->handle() || own->frameMargins().isNull()) {
        return {};
    }
    return own->frameMargins() + bordersBeyondOwnFrame();
}

// The borders that Windows counts beyond the frame that Qt tells of the box's window.
QMargins TErrorBox::bordersBeyondOwnFrame() const {
    const QWindow* own = windowHandle();
    if (!own || !own->handle()) {
        return {};
    }
    return (QMarginsF(bordersBeyondQtFrame(*own)) / own->devicePixelRatio()).toMargins();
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

// Screen readers announce the box as it appears, as they do any alert; the sound announces it
// to everyone else.
void TErrorBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    playErrorSound();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// Ctrl+C and the keys that select reach the message wherever the focus is, so that OK keeps
// it; OK would take the arrows to move the focus.
bool TErrorBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && takeKey(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TErrorBox::keyPressEvent(QKeyEvent* event) {
    if (!takeKey(*event)) {
        QDialog::keyPressEvent(event);
    }
}

bool TErrorBox::takeKey(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Copy)) {
        m_text->Copy();
        return true;
    }
    return m_text->SelectByKey(event);
}

} // namespace vcl
