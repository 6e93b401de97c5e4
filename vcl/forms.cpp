#include "vcl/forms.h"

#include "vcl/windowsborders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

namespace vcl {

namespace {

// The faces that stand in for the window's font, in this order, where it is missing or Qt has it
// as bitmaps only: on Windows its outline form, which every Windows since 2000 has, elsewhere a
// sans-serif face whose widths come close to it.
const std::array<const char*, 2> kStandInFaces{"Microsoft Sans Serif", "Liberation Sans"};

// What a scroll-bar arrow moves the controls by, in pixels, as the platform's own bars do; a
// notch of the mouse wheel moves them by as many steps as the desktop sets lines for it.
constexpr int kScrollStep = 8;

// Whether `face` is at hand, but as bitmaps only, which Qt cannot give at the height asked for
// on Windows: it counts their sizes by the cell, ascent and descent together, and then asks
// Windows for bitmaps whose characters are as high as that cell. MS Sans Serif at 11 pixels
// would come in its 10-point bitmaps, with characters of 13.
bool isAtHandAsBitmapsOnly(const QString& face) {
    return QFontDatabase::hasFamily(face) && !QFontDatabase::isSmoothlyScalable(face);
}

// Shows `bar` at `place` while `overflow` pixels of the controls lie beyond the visible
// `page`, and hides it (scrolled back to 0) while none do.
void showScrollBarFor(QScrollBar* bar, int overflow, int page, const QRect& place) {
    bar->setGeometry(place);
    bar->setRange(0, std::max(0, overflow));
    bar->setPageStep(page);
    bar->setVisible(overflow > 0);
    bar->raise();
}

// Moves a shown bar by `pixels`; false when it is hidden or there is nothing to move.
bool moveShownBar(QScrollBar* bar, int pixels) {
    if (pixels == 0 || bar->isHidden()) {
        return false;
    }
    bar->setValue(bar->value() + pixels);
    return true;
}

// How far to scroll along one axis so that the span from `start` to `end` lies within the
// visible length, or, when it is longer, so that its start does.
int shiftIntoView(int start, int end, int visible) {
    if (end > visible) {
        return std::min(start, end - visible);
    }
    return std::min(start, 0);
}

} // namespace

int TextHeight(const QFont& font) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).height()));
}

TForm::TForm(QWidget* parent)
    : QWidget(parent)
    , m_horzScrollBar(new QScrollBar(Qt::Horizontal, this))
    , m_vertScrollBar(new QScrollBar(Qt::Vertical, this)) {
    // The window's texts are Czech whatever the locale: it and its controls stay left to right
    // where Qt's translation (Hebrew, Arabic) turns the application around.
    setLayoutDirection(Qt::LeftToRight);
    for (QScrollBar* bar : {m_horzScrollBar, m_vertScrollBar}) {
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setSingleStep(kScrollStep);
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            scrollControlsTo({m_horzScrollBar->value(), m_vertScrollBar->value()});
        });
    }
    m_focusFollowing =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* focused) {
            if (focused && isAncestorOf(focused)) {
                scrollIntoView(*focused);
            }
        });
}

// Qt destroys the controls after this part of the window, and a focused control passes the
// focus on as it goes: there is nothing left to scroll by then.
TForm::~TForm() {
    disconnect(m_focusFollowing);
}

// The face named, then those that stand in for it, without any that Qt has as bitmaps only:
// Qt takes the first of the rest that it has.
void TForm::setFontName(const QString& name) {
    m_fontName = name;
    QStringList faces{name};
    for (const char* standIn : kStandInFaces) {
        faces.append(QLatin1String(standIn));
    }
    faces.removeIf(&isAtHandAsBitmapsOnly);
    QFont windowFont = font();
    windowFont.setFamilies(faces);
    windowFont.setStyleHint(QFont::SansSerif);
    setFont(windowFont);
}

void TForm::SetFontHeight(int height) {
    QFont windowFont = font();
    windowFont.setPixelSize(std::max(1, std::abs(height)));
    setFont(windowFont);
}

void TForm::setVisible(bool visible) {
    if (visible && !m_shown && isWindow()) {
        m_shown = true;
        m_outerSize = size();
        if (m_position == poDesktopCenter) {
            placeOnDesktop();
        }
    }
    QWidget::setVisible(visible);
}

// Centred on the area that spans all monitors, counted from that area's own corner: the
// primary monitor need not stand at the desktop's top left. Qt places a window by the corner of
// its own frame, which lies `beyondQtFrame` inside the outer rectangle (on Windows), in
// device-independent pixels; on X and offscreen, scaled by 1.25, 1.5 or 2, these come a pixel
// or two from the centre, and there the window is placed again in device pixels once framed.
void TForm::placeOnDesktop(const QMargins& beyondQtFrame) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QPoint corner = outerCornerOnDesktop(primary->devicePixelRatio()) +
                          QPoint(beyondQtFrame.left(), beyondQtFrame.top());
    move(QHighDpi::fromNativePixels(corner, primary));
}

// Where the outer rectangle's top left stands centred on the desktop, in device pixels: the
// desktop as the monitors span it and the outer size rounded as a whole, halves dropped.
QPoint TForm::outerCornerOnDesktop(qreal scale) const {
    const QList<QPlatformScreen*> screens =
        QGuiApplication::primaryScreen()->handle()->virtualSiblings();
    const QRect desktop = std::accumulate(screens.begin(), screens.end(), QRect(),
                                          [](const QRect& spanned, const QPlatformScreen* screen) {
                                              return spanned | screen->geometry();
                                          });
    const QSize outer = (QSizeF(m_outerSize) * scale).toSize();
    return desktop.topLeft() + QPoint(std::max(0, (desktop.width() - outer.width()) / 2),
                                      std::max(0, (desktop.height() - outer.height()) / 2));
}

// A centred window is placed exactly once it is framed and in its normal state: started
// maximised or minimised, once it is first restored; and after a showing under way has set Qt's
// own position of the window.
void TForm::placeOnDesktopExactlySoon() {
    if (m_position == poDesktopCenter && m_frameFitted && !m_placedExactly &&
        windowState() == Qt::WindowNoState) {
        QMetaObject::invokeMethod(this, &TForm::placeOnDesktopExactly, Qt::QueuedConnection);
    }
}

// Places the framed window exactly, by the corner of its frame in device pixels.
void TForm::placeOnDesktopExactly() {
    QWindow* window = windowHandle();
    if (m_placedExactly || windowState() != Qt::WindowNoState || !window || !window->handle()) {
        return;
    }
    m_placedExactly = true;
    const QPoint corner = outerCornerOnDesktop(window->devicePixelRatio());
    window->setFramePosition(QHighDpi::fromNativePixels(corner, window->screen()));
    QPlatformWindow* native = window->handle();
    native->setGeometry(QRect(corner, native->geometry().size()));
}

// Once the frame is known, the client area takes what the outer size leaves inside it, and a
// centred window is centred again by its outer rectangle in device pixels.
void TForm::fitFrameToOuterSize() {
    const QWindow* window = windowHandle();
    if (m_frameFitted || !m_shown || !window || !window->handle()) {
        return;
    }
    const QMargins beyond = bordersBeyondQtFrame(*window);
    const QMargins frame = window->handle()->frameMargins() + beyond;
    if (frame.isNull()) {
        return;
    }
    m_frameFitted = true;
    const qreal scale = window->devicePixelRatio();
    resize(clientSizeWithin(frame, scale));
#ifdef _WIN32
    // Windows takes Qt's placement as asked: it reports the window centred at 96, 120 and 144
    // dpi. Where the outer rectangle reaches past Qt's frame, it is centred by that rectangle.
    if (!beyond.isNull() && m_position == poDesktopCenter) {
        placeOnDesktop(beyond);
    }
#else
    placeOnDesktopExactlySoon();
#endif
}

// The client size that the outer size leaves inside `frame`, which the windowing system gives
// in device pixels. Scaled, the outer size is rounded as a whole and the frame taken off in
// device pixels: the frame rounded to device-independent pixels side by side came 1 to 2 px
// short. Where no whole client size fits exactly, the nearest is taken, and of two as near
// the smaller.
QSize TForm::clientSizeWithin(const QMargins& frame, qreal scale) const {
    const auto fit = [scale](int outer, int frameSides) {
        const double devicePixels = std::round(outer * scale) - frameSides;
        return static_cast<int>(std::ceil(devicePixels / scale - 0.5));
    };
    return {fit(m_outerSize.width(), frame.left() + frame.right()),
            fit(m_outerSize.height(), frame.top() + frame.bottom())};
}

bool TForm::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate:
        fitFrameToOuterSize();
        break;
#ifndef _WIN32
    case QEvent::WindowStateChange:
        placeOnDesktopExactlySoon();
        break;
#endif
    default:
        break;
    }
    return QWidget::event(event);
}

bool TForm::isControl(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->parentWidget() == this && !widget->isWindow() &&
           widget != m_horzScrollBar && widget != m_vertScrollBar;
}

QList<QWidget*> TForm::controls() const {
    QList<QWidget*> found;
    for (QObject* child : children()) {
        if (isControl(child)) {
            found.append(static_cast<QWidget*>(child));
        }
    }
    return found;
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool changesExtent = type == QEvent::Move || type == QEvent::Resize ||
                               type == QEvent::Show || type == QEvent::Hide;
    if (changesExtent && !m_scrolling && isControl(watched)) {
        updateScrollBars();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateScrollBars();
}

void TForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && Application && Application->MainForm() == this) {
        Application->Terminate();
    }
}

QSize TForm::controlsExtent() const {
    QSize extent;
    for (const QWidget* control : controls()) {
        if (!control->isHidden()) {
            const QRect unscrolled = control->geometry().translated(m_scrollOffset);
            extent = extent.expandedTo(QSize(unscrolled.right() + 1, unscrolled.bottom() + 1));
        }
    }
    return extent;
}

void TForm::updateScrollBars() {
    const QSize extent = controlsExtent();
    const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool horz = extent.width() > width();
    bool vert = extent.height() > height();
    vert = vert || (horz && extent.height() > height() - thickness);
    horz = horz || (vert && extent.width() > width() - thickness);
    const QSize visible(width() - (vert ? thickness : 0), height() - (horz ? thickness : 0));

    showScrollBarFor(m_horzScrollBar, extent.width() - visible.width(), visible.width(),
                     QRect(0, visible.height(), visible.width(), thickness));
    showScrollBarFor(m_vertScrollBar, extent.height() - visible.height(), visible.height(),
                     QRect(visible.width(), 0, thickness, visible.height()));
}

// The part of the client area that the scroll bars leave. Each bar stands at its edge of that
// part, also while hidden.
QSize TForm::visibleClientSize() const {
    return {m_vertScrollBar->x(), m_horzScrollBar->y()};
}

// A turn away from the user scrolls up, or left with Shift or on a horizontal wheel.
void TForm::wheelEvent(QWheelEvent* event) {
    const QPoint turn = event->modifiers().testFlag(Qt::ShiftModifier)
                            ? event->angleDelta().transposed()
                            : event->angleDelta();
    const int perNotch = QApplication::wheelScrollLines() * kScrollStep;
    const auto pixels = [perNotch](int angle) {
        return -angle * perNotch / QWheelEvent::DefaultDeltasPerStep;
    };
    const bool sideways = moveShownBar(m_horzScrollBar, pixels(turn.x()));
    const bool upOrDown = moveShownBar(m_vertScrollBar, pixels(turn.y()));
    event->setAccepted(sideways || upOrDown);
}

void TForm::scrollIntoView(const QWidget& widget) {
    const QRect place(widget.mapTo(this, QPoint(0, 0)), widget.size());
    const QSize visible = visibleClientSize();
    moveShownBar(m_horzScrollBar, shiftIntoView(place.left(), place.right() + 1, visible.width()));
    moveShownBar(m_vertScrollBar, shiftIntoView(place.top(), place.bottom() + 1, visible.height()));
}

void TForm::scrollControlsTo(QPoint offset) {
    const QPoint shift = m_scrollOffset - offset;
    m_scrollOffset = offset;
    m_scrolling = true;
    for (QWidget* control : controls()) {
        control->move(control->pos() + shift);
    }
    m_scrolling = false;
}

} // namespace vcl
