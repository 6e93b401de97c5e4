#include "forms.h"

#ifdef ZELPA_X11_CLOSE_REQUESTS
#include "closerequests.h"
#endif
#include "accessibility.h"
#include "errorbox.h"
#include "sysutils.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <qpa/qplatformwindow.h>
#include <stdexcept>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace vcl {

TApplication* Application = nullptr;

namespace {

// The faces that stand in for the window's font, in this order, where it is missing or Qt has it
// as bitmaps only: on Windows its outline form, which every Windows since 2000 has, elsewhere a
// sans-serif face whose widths come close to it.
const std::array<const char*, 2> kStandInFaces{"Microsoft Sans Serif", "Liberation Sans"};

// The icon that the program carries as a resource under this name, if it carries one.
const char* const kMainIcon = ":/MAINICON";

const char* const kFatalCaption = "Application Error";

// What a scroll-bar arrow moves the controls by, in pixels, as the platform's own bars do; a
// notch of the mouse wheel moves them by as many steps as the desktop sets lines for it.
constexpr int kScrollStep = 8;

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

// Qt's messages while it opens the display. A fatal message ends the start, after which Qt
// would abort; we end with exit code 1 instead. Where the display could not be opened, one line
// of our own says so; any other fatal message is passed on with those before it, since it says
// more than we could. The messages of a start that succeeds are passed on afterwards.
class DisplayOpening {
public:
    explicit DisplayOpening(const char* programPath)
        : m_programName(QFileInfo(QString::fromLocal8Bit(programPath)).fileName().toStdString())
        , m_previous(collectFor(this)) {}

    ~DisplayOpening() {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
        passOn();
    }

    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

private:
    struct Message {
        QtMsgType type;
        std::string category;
        QString text;
    };

    static QtMessageHandler collectFor(DisplayOpening* opening) {
        s_current = opening;
        return qInstallMessageHandler(&DisplayOpening::collect);
    }

    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const char* category = context.category ? context.category : "";
        s_current->m_messages.push_back({type, category, text});
        s_current->m_displayRefused =
            s_current->m_displayRefused || isDisplayRefused(category, text);
        if (type == QtFatalMsg) {
            s_current->endStart();
        }
    }

    // The X platform's word that the display named by DISPLAY does not answer.
    static bool isDisplayRefused(const std::string& category, const QString& text) {
        return category == "qt.qpa.xcb" &&
               text.startsWith(QLatin1String("could not connect to display"));
    }

    void passOn() const {
        for (const auto& message : m_messages) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
            m_previous(message.type, context, message.text);
        }
    }

    [[noreturn]] void endStart() const {
        if (m_displayRefused) {
            sayThereIsNoDisplay();
        } else {
            passOn();
        }
        std::fflush(stderr);
        std::_Exit(1);
    }

    void sayThereIsNoDisplay() const {
        const QByteArray display = qgetenv("DISPLAY");
        const std::string where = display.isEmpty()
                                      ? std::string("DISPLAY is not set")
                                      : "DISPLAY=" + display.toStdString() + " cannot be opened";
        std::fprintf(stderr, "%s: no display to show the window on (%s)\n", m_programName.c_str(),
                     where.c_str());
    }

    static DisplayOpening* s_current;
    std::string m_programName;
    QtMessageHandler m_previous = nullptr;
    std::vector<Message> m_messages;
    bool m_displayRefused = false;
};

DisplayOpening* DisplayOpening::s_current = nullptr;

// How the process was asked to show its first window. On Windows that is the show command of
// its start-up information, set for instance by a shortcut to run maximised or minimised;
// elsewhere nothing asks.
Qt::WindowState requestedWindowState() {
#ifdef _WIN32
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW) {
        switch (startup.wShowWindow) {
        case SW_SHOWMAXIMIZED:
            return Qt::WindowMaximized;
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
        case SW_MINIMIZE:
            return Qt::WindowMinimized;
        default:
            break;
        }
    }
#endif
    return Qt::WindowNoState;
}

std::unique_ptr<QApplication> openDisplay(int& argc, char** argv) {
    const DisplayOpening opening(argc > 0 ? argv[0] : "");
    return std::make_unique<QApplication>(argc, argv);
}

// Qt's translations stand beside its libraries, or, where the program brings them along, in
// translations/ beside the executable or in its resources under :/translations (the Windows
// build, whose static Qt has no folder of its own on the user's machine).
QStringList qtTranslationFolders() {
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QCoreApplication::applicationDirPath() + QLatin1String("/translations"),
            QStringLiteral(":/translations")};
}

// Qt's own texts (the context menus of the edit field and the labels, the buttons of the boxes)
// in the language of the user's locale; the program's own texts are Czech whatever it is.
// `owner` keeps the translation loaded while it lives.
void installQtTranslation(QObject* owner) {
    auto* translation = new QTranslator(owner);
    for (const QString& folder : qtTranslationFolders()) {
        if (translation->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                              folder)) {
            QCoreApplication::installTranslator(translation);
            return;
        }
    }
    delete translation;
}

} // namespace

int TextHeight(const QFont& font) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).height()));
}

std::string TitleFromExeName(const std::string& exePath) {
    QString name = QFileInfo(toQString(exePath)).fileName();
    name = name.left(name.indexOf(QLatin1Char('.')));
    if (name.isEmpty()) {
        return {};
    }
    const qsizetype first = name.front().isHighSurrogate() ? 2 : 1;
    return (name.left(first) + name.mid(first).toLower()).toStdString();
}

TNotifyEvent PublishedMethod(QObject* owner, const QString& name) {
    const QByteArray signature =
        QMetaObject::normalizedSignature(qPrintable(name + QLatin1String("(vcl::TObject*)")));
    const int index = owner ? owner->metaObject()->indexOfMethod(signature) : -1;
    if (index < 0) {
        const std::string ownerName = owner ? owner->metaObject()->className() : "no owner";
        const std::string unbound = ownerName + " publishes no method " + signature.toStdString();
        return [unbound](TObject*) { throw std::invalid_argument(unbound); };
    }
    // qt_metacall is the code that moc generates for the owner's class, compiled with ours: it
    // calls the method itself, with no frame of Qt's between.
    return [owner, index](TObject* Sender) {
        void* arguments[] = {nullptr, &Sender};
        owner->qt_metacall(QMetaObject::InvokeMetaMethod, index, arguments);
    };
}

TApplication::TApplication()
    : ShowErrorBox(&TApplication::showModally)
    , ShowFatalErrorBox(&TApplication::showModally)
    , m_title(TitleFromExeName(QCoreApplication::applicationFilePath().toStdString())) {
    keepOrSetWindowStyle();
    QCoreApplication::setApplicationName(toQString(m_title));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (QFile::exists(QLatin1String(kMainIcon))) {
        QApplication::setWindowIcon(QIcon(QLatin1String(kMainIcon)));
    }
    QAccessible::installFactory(&PlatformAccessible);
    installQtTranslation(this);
    Application = this;
}

// Qt's "Windows" style, the platform's look, unless QT_STYLE_OVERRIDE names a style that Qt
// has, which QApplication has taken already.
void TApplication::keepOrSetWindowStyle() {
    const QString requested = qEnvironmentVariable("QT_STYLE_OVERRIDE");
    if (!QStyleFactory::keys().contains(requested, Qt::CaseInsensitive)) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    }
}

TApplication::~TApplication() {
    m_forms.clear();
    QAccessible::removeFactory(&PlatformAccessible);
    Application = nullptr;
}

void TApplication::adoptForm(TForm* form) {
    m_forms.emplace_back(form);
    if (!m_mainForm) {
        m_mainForm = form;
        form->setWindowIconText(toQString(m_title));
    }
}

void TApplication::Run() {
    if (!m_mainForm) {
        return;
    }
    m_mainForm->setWindowState(requestedWindowState());
    m_mainForm->show();
    QApplication::exec();
}

void TApplication::Terminate() {
    QCoreApplication::quit();
}

void TApplication::HandleException(const std::exception_ptr& error) const {
    showBox(ShowErrorBox, m_title, ExceptionMessage(error));
}

void TApplication::ShowFatalError(const std::string& message) const {
    showBox(ShowFatalErrorBox, kFatalCaption, message);
}

int TApplication::RunEntry(const std::function<void()>& entry) const {
    try {
        entry();
        return 0;
    } catch (...) {
        ShowFatalError(ExceptionMessage(std::current_exception()));
        return 1;
    }
}

void TApplication::showModally(TErrorBox& box) {
    box.exec();
}

void TApplication::showBox(const TErrorDisplay& display, const std::string& caption,
                           const std::string& message) {
    const QPointer<QWidget> active = QApplication::activeWindow();
    TErrorBox box(toQString(caption), toQString(ErrorBoxText(message)), active);
    box.setWindowModality(Qt::ApplicationModal);
    display(box);
    if (active) {
        active->activateWindow();
    }
}

int RunProgram(int& argc, char** argv, const std::function<void()>& entry) {
    const std::unique_ptr<QApplication> qtApplication = openDisplay(argc, argv);
    TApplication application;
#ifdef ZELPA_X11_CLOSE_REQUESTS
    const TBlockedCloseRequests closeRequests([&application] { return application.MainForm(); });
#endif
    return application.RunEntry(entry);
}

TForm::TForm(QWidget* parent)
    : QWidget(parent)
    , m_horzScrollBar(new QScrollBar(Qt::Horizontal, this))
    , m_vertScrollBar(new QScrollBar(Qt::Vertical, this)) {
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

// Whether `face` is at hand, but as bitmaps only, which Qt cannot give at the height asked for
// on Windows: it counts their sizes by the cell, ascent and descent together, and then asks
// Windows for bitmaps whose characters are as high as that cell. MS Sans Serif at 11 pixels
// would come in its 10-point bitmaps, with characters of 13.
static bool isAtHandAsBitmapsOnly(const QString& face) {
    return QFontDatabase::hasFamily(face) && !QFontDatabase::isSmoothlyScalable(face);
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
// primary monitor need not stand at the desktop's top left.
void TForm::placeOnDesktop() {
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QPoint corner(std::max(0, (desktop.width() - m_outerSize.width()) / 2),
                        std::max(0, (desktop.height() - m_outerSize.height()) / 2));
    move(desktop.topLeft() + corner);
}

void TForm::fitFrameToOuterSize() {
    const QWindow* window = windowHandle();
    if (m_frameFitted || !m_shown || !window) {
        return;
    }
    const QMargins frame = window->handle() ? window->handle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        return;
    }
    m_frameFitted = true;
    resize(clientSizeWithin(frame, window->devicePixelRatio()));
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

// Shows `bar` at `place` while `overflow` pixels of the controls lie beyond the visible
// `page`, and hides it (scrolled back to 0) while none do.
static void showScrollBarFor(QScrollBar* bar, int overflow, int page, const QRect& place) {
    bar->setGeometry(place);
    bar->setRange(0, std::max(0, overflow));
    bar->setPageStep(page);
    bar->setVisible(overflow > 0);
    bar->raise();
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

// Moves a shown bar by `pixels`; false when it is hidden or there is nothing to move.
static bool moveShownBar(QScrollBar* bar, int pixels) {
    if (pixels == 0 || bar->isHidden()) {
        return false;
    }
    bar->setValue(bar->value() + pixels);
    return true;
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

// How far to scroll along one axis so that the span from `start` to `end` lies within the
// visible length, or, when it is longer, so that its start does.
static int shiftIntoView(int start, int end, int visible) {
    if (end > visible) {
        return std::min(start, end - visible);
    }
    return std::min(start, 0);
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
