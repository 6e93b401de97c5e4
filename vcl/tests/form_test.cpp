#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/tests/platformrects.h"
#include "vcl/tests/widgettesting.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>
#include <map>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

using platformrects::outerRect;
using widgettesting::ScaledBy;
#ifndef _WIN32
using widgettesting::ScreenLayout;
#endif
using widgettesting::TestForm;

#ifdef _WIN32
using platformrects::clientSize;

HWND windowOf(const QWidget& form) {
    return reinterpret_cast<HWND>(form.windowHandle()->handle()->winId());
}
#endif

} // namespace

// TForm: its font, its place on the desktop, its frame and its scroll bars.
class FormTest : public widgettesting::ApplicationFixture {
    Q_OBJECT

private slots:
    void formTakesItsFontFromNameAndHeight();
    void formIsCentredOnTheDesktopAtItsFirstShowing_data();
    void formIsCentredOnTheDesktopAtItsFirstShowing();
    void formIsPlacedOnlyAtItsFirstShowing();
    void formFitsItsFrameToTheDesignedSize_data();
    void formFitsItsFrameToTheDesignedSize();
#ifdef _WIN32
    void formKeepsTheRectangleThatWindowsGivesItAfterItsFirstShowing();
    void formStartedMaximisedOrMinimisedIsRestoredCentred_data();
    void formStartedMaximisedOrMinimisedIsRestoredCentred();
#endif
    void scrollBarsAppearWhenTheClientAreaIsSmallerThanTheControls_data();
    void scrollBarsAppearWhenTheClientAreaIsSmallerThanTheControls();
    void scrollingMovesTheControls();
    void formIsAWindowToScreenReadersWithItsScrollBarsOnlyWhileShown();
    void scrollBarArrowMovesTheControlsByEightPixels_data();
    void scrollBarArrowMovesTheControlsByEightPixels();
    void mouseWheelScrollsTheControls_data();
    void mouseWheelScrollsTheControls();
    void controlTakingTheFocusIsScrolledIntoView_data();
    void controlTakingTheFocusIsScrolledIntoView();
};

// The face named where Qt can show it at the height, else one that stands in for it at that
// height: under Wine with Windows' own MS Sans Serif, bitmaps that Qt cannot size right, and
// on Linux, where it is missing.
void FormTest::formTakesItsFontFromNameAndHeight() {
    vcl::TForm form;
    form.setProperty("FontName", "MS Sans Serif");
    form.setProperty("FontHeight", -11);
    QCOMPARE(form.property("FontName").toString(), "MS Sans Serif");
    QCOMPARE(form.property("FontHeight").toInt(), -11);
    const QFontInfo shown(form.font());
    QCOMPARE(shown.pixelSize(), 11);
    QCOMPARE(vcl::TextHeight(form.font()), 13);
    QVERIFY2(QStringList({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans"})
                 .contains(shown.family()),
             qPrintable(shown.family()));
}

void FormTest::formIsCentredOnTheDesktopAtItsFirstShowing_data() {
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("corner");
#ifdef _WIN32
    // Under Wine, on the one screen of the virtual X server, which the test cannot lay out.
    const QList<QRect> wineScreen{{0, 0, 800, 600}};
    QTest::newRow("392x102") << wineScreen << 1.0 << QSize(392, 102) << QPoint(204, 249);
    QTest::newRow("odd 391x101") << wineScreen << 1.0 << QSize(391, 101) << QPoint(204, 249);
    QTest::newRow("wider than the desktop")
        << wineScreen << 1.0 << QSize(900, 102) << QPoint(0, 249);
    QTest::newRow("higher than the desktop")
        << wineScreen << 1.0 << QSize(392, 700) << QPoint(204, 0);
#else
    // The primary screen first; the desktop spans them all. Screens and corners in device
    // pixels.
    const QList<QRect> sideBySide{{0, 0, 800, 600}, {800, 0, 1024, 768}};
    const QList<QRect> primaryRight{{1920, 0, 1280, 1024}, {0, 0, 1920, 1080}};
    const QList<QRect> primaryBelow{{0, 1080, 1920, 1024}, {0, 0, 1920, 1080}};
    const QList<QRect> anotherLeft{{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};
    const QList<QRect> anotherAbove{{0, 0, 1920, 1080}, {0, -1024, 1280, 1024}};
    const QList<QRect> one1024x768{{0, 0, 1024, 768}};
    QTest::newRow("392x102") << sideBySide << 1.0 << QSize(392, 102) << QPoint(716, 333);
    QTest::newRow("odd 391x101") << sideBySide << 1.0 << QSize(391, 101) << QPoint(716, 333);
    QTest::newRow("wider than the desktop")
        << sideBySide << 1.0 << QSize(1900, 102) << QPoint(0, 333);
    QTest::newRow("higher than the desktop")
        << sideBySide << 1.0 << QSize(392, 800) << QPoint(716, 0);
    QTest::newRow("primary right of another")
        << primaryRight << 1.0 << QSize(392, 102) << QPoint(1404, 489);
    QTest::newRow("primary below another")
        << primaryBelow << 1.0 << QSize(392, 102) << QPoint(764, 1001);
    QTest::newRow("higher than a desktop with the primary right")
        << primaryRight << 1.0 << QSize(392, 1200) << QPoint(1404, 0);
    // Another monitor left of or above the primary stands at negative coordinates.
    QTest::newRow("another left of the primary")
        << anotherLeft << 1.0 << QSize(392, 102) << QPoint(124, 489);
    QTest::newRow("another above the primary")
        << anotherAbove << 1.0 << QSize(392, 102) << QPoint(764, -23);
    // Scaled, the outer size in device pixels (490x128, 588x153, 784x204) is centred in device
    // pixels, halves dropped.
    QTest::newRow("scaled by 1.25") << one1024x768 << 1.25 << QSize(392, 102) << QPoint(267, 320);
    QTest::newRow("scaled by 1.5") << one1024x768 << 1.5 << QSize(392, 102) << QPoint(218, 307);
    QTest::newRow("scaled by 2") << one1024x768 << 2.0 << QSize(392, 102) << QPoint(120, 282);
    QTest::newRow("scaled by 1.5, another left")
        << anotherLeft << 1.5 << QSize(392, 102) << QPoint(26, 463);
#endif
}

void FormTest::formIsCentredOnTheDesktopAtItsFirstShowing() {
    QFETCH(QList<QRect>, screens);
    QFETCH(qreal, scale);
    QFETCH(QSize, size);
    QFETCH(QPoint, corner);
#ifdef _WIN32
    const QSize desktop = screens.front().size();
    if (size.width() > desktop.width() || size.height() > desktop.height()) {
        QSKIP("under Wine the X window manager moves a window larger than the screen onto it");
    }
#else
    const ScreenLayout layout(screens);
#endif
    const ScaledBy scaled(scale);
    QCOMPARE(QGuiApplication::primaryScreen()->handle()->geometry(), screens.front());
    QCOMPARE(QGuiApplication::screens().size(), screens.size());
    vcl::TForm form;
    form.setProperty("Position", vcl::TForm::poDesktopCenter);
    form.move(366, 256);
    form.resize(size);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.devicePixelRatio(), scale);
    QTRY_COMPARE(outerRect(form).topLeft(), corner);
}

void FormTest::formIsPlacedOnlyAtItsFirstShowing() {
    vcl::TForm form;
    form.SetPosition(vcl::TForm::poDesktopCenter);
    form.resize(392, 102);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.hide();
    form.move(10, 20);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(10, 20));
}

void FormTest::formFitsItsFrameToTheDesignedSize_data() {
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<QSize>("outerDevicePixels");
    QTest::newRow("framed") << 1.0 << true << QSize(392, 102);
    QTest::newRow("frameless") << 1.0 << false << QSize(392, 102);
    // Offscreen, the frame stays 2 device pixels on each side whatever the scale. Under Wine
    // the caption bar is 23, which leaves no whole client height that scales to 130 or 181.
#ifndef _WIN32
    QTest::newRow("framed, scaled by 1.25") << 1.25 << true << QSize(490, 128);
    QTest::newRow("framed, scaled by 1.5") << 1.5 << true << QSize(588, 153);
    QTest::newRow("framed, scaled by 2") << 2.0 << true << QSize(784, 204);
    QTest::newRow("frameless, scaled by 1.5") << 1.5 << false << QSize(588, 153);
#endif
}

// The outer size in device pixels, with the frame as the windowing system reports it, is the
// designed one scaled; on Windows the client area is what the frame that Windows counts for the
// window's styles leaves of it.
void FormTest::formFitsItsFrameToTheDesignedSize() {
    QFETCH(qreal, scale);
    QFETCH(bool, framed);
    QFETCH(QSize, outerDevicePixels);
    const ScaledBy scaled(scale);
    TestForm window;
    window.form.setWindowFlag(Qt::FramelessWindowHint, !framed);
    window.show();
    QCOMPARE(window.form.devicePixelRatio(), scale);
    const QPlatformWindow* native = window.form.windowHandle()->handle();
    QCOMPARE(native->frameMargins().isNull(), !framed);
    QTRY_COMPARE(outerRect(window.form).size(), outerDevicePixels);
#ifdef _WIN32
    QCOMPARE(clientSize(window.form),
             outerDevicePixels.shrunkBy(platformrects::frame(window.form)));
#endif
}

#ifdef _WIN32
// Waits until Windows reports `expected` as the window's outer rectangle, and checks that it
// still does a quarter of a second later: nothing in the window puts it back.
static void waitForOuterRectToStay(const QWidget& form, const QRect& expected) {
    QTRY_COMPARE(outerRect(form), expected);
    QTest::qWait(250);
    QCOMPARE(outerRect(form), expected);
}

// Maximised and restored from its system menu, then moved and sized as a drag of its frame
// does it, the window keeps what Windows gives it, and Qt's view of the client area follows.
void FormTest::formKeepsTheRectangleThatWindowsGivesItAfterItsFirstShowing() {
    TestForm window;
    window.form.SetPosition(vcl::TForm::poDesktopCenter);
    window.show();
    const HWND native = windowOf(window.form);
    const QRect fitted(204, 249, 392, 102);
    waitForOuterRectToStay(window.form, fitted);

    SendMessageW(native, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    QTRY_VERIFY(IsZoomed(native));
    QTRY_VERIFY(outerRect(window.form).width() > fitted.width());
    SendMessageW(native, WM_SYSCOMMAND, SC_RESTORE, 0);
    QTRY_VERIFY(!IsZoomed(native));
    waitForOuterRectToStay(window.form, fitted);

    const QRect dragged(100, 50, 500, 200);
    SetWindowPos(native, nullptr, dragged.x(), dragged.y(), dragged.width(), dragged.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    waitForOuterRectToStay(window.form, dragged);
    const QSize client = dragged.size().shrunkBy(platformrects::frame(window.form));
    QCOMPARE(clientSize(window.form), client);
    QTRY_COMPARE(window.form.size(), client);
}

void FormTest::formStartedMaximisedOrMinimisedIsRestoredCentred_data() {
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("maximised") << Qt::WindowMaximized;
    QTest::newRow("minimised") << Qt::WindowMinimized;
}

// Started as a shortcut set to run maximised or minimised starts it, then restored, the window
// stands where a normal start puts it.
void FormTest::formStartedMaximisedOrMinimisedIsRestoredCentred() {
    QFETCH(Qt::WindowState, state);
    // Centred on the virtual X server's screen of 800 x 600.
    const QRect centred(204, 249, 392, 102);
    TestForm window;
    window.form.SetPosition(vcl::TForm::poDesktopCenter);
    window.form.setWindowState(state);
    window.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.form) || state == Qt::WindowMinimized);
    QTest::qWait(100);
    window.form.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(outerRect(window.form), centred);
}
#endif

void FormTest::scrollBarsAppearWhenTheClientAreaIsSmallerThanTheControls_data() {
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("designed size") << QSize(392, 102) << false << false;
    QTest::newRow("exactly the controls") << QSize(335, 73) << false << false;
    QTest::newRow("too narrow") << QSize(300, 102) << true << false;
    QTest::newRow("too low") << QSize(392, 50) << false << true;
    QTest::newRow("too small") << QSize(200, 50) << true << true;
    QTest::newRow("narrow bar takes the bottom") << QSize(300, 80) << true << true;
}

void FormTest::scrollBarsAppearWhenTheClientAreaIsSmallerThanTheControls() {
    QFETCH(QSize, clientSize);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    TestForm window;
    window.label->SetCaption("label");
    window.label->resize(20, 13);
    window.show();
    window.form.resize(clientSize);

    const auto bars = window.form.findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(bars.size(), 2);
    for (const QScrollBar* bar : bars) {
        const bool expected = bar->orientation() == Qt::Horizontal ? horizontal : vertical;
        QCOMPARE(bar->isVisible(), expected);
    }
}

void FormTest::scrollingMovesTheControls() {
    TestForm window;
    window.show();
    window.form.resize(200, 102);
    const auto bars = window.form.findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly);
    QScrollBar* horizontal = bars[0]->orientation() == Qt::Horizontal ? bars[0] : bars[1];
    QVERIFY(horizontal->isVisible());
    QCOMPARE(horizontal->maximum(), 335 - 200);

    horizontal->setValue(100);
    QCOMPARE(window.button->pos(), QPoint(160, 14));
    QCOMPARE(window.before->pos(), QPoint(-92, 16));

    window.form.resize(392, 102);
    QVERIFY(!horizontal->isVisible());
    QCOMPARE(window.button->pos(), QPoint(260, 14));
}

void FormTest::formIsAWindowToScreenReadersWithItsScrollBarsOnlyWhileShown() {
    TestForm window;
    window.show();
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(&window.form);
    const auto childRoles = [form] {
        QList<QAccessible::Role> roles;
        for (int index = 0; index < form->childCount(); ++index) {
            const bool indexed = form->indexOfChild(form->child(index)) == index;
            roles.append(indexed ? form->child(index)->role() : QAccessible::NoRole);
        }
        return roles;
    };

    QCOMPARE(form->role(), QAccessible::Window);
    QCOMPARE(childRoles().size(), 5);
    QVERIFY(!childRoles().contains(QAccessible::ScrollBar));
    window.form.resize(100, 30);
    QCOMPARE(childRoles().count(QAccessible::ScrollBar), 2);
    QCOMPARE(childRoles().size(), 7);
    QVERIFY(!childRoles().contains(QAccessible::NoRole));
    window.form.resize(392, 102);
    QVERIFY(!childRoles().contains(QAccessible::ScrollBar));
}

// The client size that leaves `visible` in sight beside and above the scroll bars `bars`,
// however thick the style draws them (16 px here, 17 px on Windows).
static QSize clientSizeShowing(QSize visible, Qt::Orientations bars) {
    const int thickness = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return visible + QSize(bars.testFlag(Qt::Vertical) ? thickness : 0,
                           bars.testFlag(Qt::Horizontal) ? thickness : 0);
}

// Counts the resizes of the widget it watches, while it lives.
class ResizeCounter : public QObject {
public:
    explicit ResizeCounter(QWidget& watched) { watched.installEventFilter(this); }

    int resizes() const { return m_resizes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        m_resizes += event->type() == QEvent::Resize ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_resizes = 0;
};

// Resizes `form` to `size` and waits until the windowing system has left it so for a quarter
// of a second. Under Wine, on a busy machine, the window manager's answer to an earlier request
// (the size the window was shown at) can arrive after the resize: the window goes back to that
// size for a moment, which scrolls the controls back to the start, and then to `size` again.
static void resizeAndLetItSettle(QWidget& form, QSize size) {
    const ResizeCounter counter(form);
    form.resize(size);
    QElapsedTimer quiet;
    quiet.start();
    const QDeadlineTimer deadline(10'000);
    int seen = counter.resizes();
    while (quiet.elapsed() < 250 && !deadline.hasExpired()) {
        QTest::qWait(10);
        if (counter.resizes() != seen || form.size() != size) {
            seen = counter.resizes();
            quiet.restart();
        }
    }
    QCOMPARE(form.size(), size);
}

// Too small for the controls (335 x 73): 184 x 34 of the client area stay visible beside and
// above the scroll bars.
static void showTooSmall(TestForm& window) {
    window.show();
    resizeAndLetItSettle(window.form, clientSizeShowing({184, 34}, Qt::Horizontal | Qt::Vertical));
    QVERIFY(window.scrollBar(Qt::Horizontal)->isVisible());
    QVERIFY(window.scrollBar(Qt::Vertical)->isVisible());
}

void FormTest::scrollBarArrowMovesTheControlsByEightPixels_data() {
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QStyle::SubControl>("arrow");
    QTest::addColumn<QPoint>("scrolled");
    QTest::newRow("right") << Qt::Horizontal << QStyle::SC_ScrollBarAddLine << QPoint(28, 10);
    QTest::newRow("left") << Qt::Horizontal << QStyle::SC_ScrollBarSubLine << QPoint(12, 10);
    QTest::newRow("down") << Qt::Vertical << QStyle::SC_ScrollBarAddLine << QPoint(20, 18);
    QTest::newRow("up") << Qt::Vertical << QStyle::SC_ScrollBarSubLine << QPoint(20, 2);
}

void FormTest::scrollBarArrowMovesTheControlsByEightPixels() {
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QStyle::SubControl, arrow);
    QFETCH(QPoint, scrolled);
    TestForm window;
    showTooSmall(window);
    window.scrollBar(Qt::Horizontal)->setValue(20);
    window.scrollBar(Qt::Vertical)->setValue(10);
    QScrollBar* bar = window.scrollBar(orientation);

    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = orientation;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->value();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    const QRect place = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar);
    QTest::mouseClick(window.form.windowHandle(), Qt::LeftButton, {},
                      bar->mapTo(&window.form, place.center()));

    QCOMPARE(window.scrolled(), scrolled);
    QCOMPARE(window.button->pos(), QPoint(260, 14) - scrolled);
}

void FormTest::mouseWheelScrollsTheControls_data() {
    QTest::addColumn<QSize>("visible");
    QTest::addColumn<Qt::Orientations>("bars");
    QTest::addColumn<QPoint>("turn");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("scrolled");
    const QSize tooSmall(184, 34);
    const Qt::Orientations both = Qt::Horizontal | Qt::Vertical;
    const Qt::KeyboardModifiers none;
    // From 20, 10 of at most 151, 39; a notch is 120 and scrolls three steps of 8 pixels.
    QTest::newRow("a notch towards the user")
        << tooSmall << both << QPoint(0, -120) << none << QPoint(20, 34);
    QTest::newRow("a notch away, past the top")
        << tooSmall << both << QPoint(0, 120) << none << QPoint(20, 0);
    QTest::newRow("half a notch") << tooSmall << both << QPoint(0, -60) << none << QPoint(20, 22);
    QTest::newRow("two notches past the bottom")
        << tooSmall << both << QPoint(0, -240) << none << QPoint(20, 39);
    QTest::newRow("with Shift: sideways")
        << tooSmall << both << QPoint(0, -120) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QPoint(44, 10);
    QTest::newRow("a horizontal wheel right")
        << tooSmall << both << QPoint(-120, 0) << none << QPoint(44, 10);
    QTest::newRow("a horizontal wheel left")
        << tooSmall << both << QPoint(120, 0) << none << QPoint(0, 10);
    QTest::newRow("wide enough for the controls and a bar: nothing sideways")
        << QSize(335, 50) << Qt::Orientations(Qt::Vertical) << QPoint(-120, 0) << none
        << QPoint(0, 10);
    QTest::newRow("as designed: nothing to scroll")
        << QSize(392, 102) << Qt::Orientations() << QPoint(0, -120) << none << QPoint(0, 0);
}

void FormTest::mouseWheelScrollsTheControls() {
    QFETCH(QSize, visible);
    QFETCH(Qt::Orientations, bars);
    QFETCH(QPoint, turn);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, scrolled);
    TestForm window;
    window.show();
    window.form.resize(clientSizeShowing(visible, bars));
    window.scrollBar(Qt::Horizontal)->setValue(20);
    window.scrollBar(Qt::Vertical)->setValue(10);
    QCOMPARE(QApplication::wheelScrollLines(), 3);

    // Over a control, which passes the wheel on to the window.
    const QPointF over = window.before->mapTo(&window.form, QPoint(30, 10));
    QWindowSystemInterface::handleWheelEvent(
        window.form.windowHandle(), over, window.form.mapToGlobal(over), QPoint(), turn, modifiers);
    QWindowSystemInterface::flushWindowSystemEvents();

    QCOMPARE(window.scrolled(), scrolled);
    QCOMPARE(window.button->pos(), QPoint(260, 14) - scrolled);
}

void FormTest::controlTakingTheFocusIsScrolledIntoView_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QPoint>("scrolled");
    // In tab order: the first edit, the selected item, the second edit, the button.
    QTest::newRow("down to the item") << "before"
                                      << "item" << QPoint(0, 10);
    QTest::newRow("right to the edit") << "item"
                                       << "after" << QPoint(57, 10);
    QTest::newRow("right to the button") << "after"
                                         << "button" << QPoint(151, 5);
    QTest::newRow("back left to the first edit") << "button"
                                                 << "before" << QPoint(8, 5);
}

void FormTest::controlTakingTheFocusIsScrolledIntoView() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QPoint, scrolled);
    TestForm window;
    window.group->SetItemIndex(1);
    const std::map<QString, QWidget*> controls{
        {"before", window.before},
        {"item", window.group->findChildren<QRadioButton*>().at(1)},
        {"after", window.after},
        {"button", window.button}};
    showTooSmall(window);
    controls.at(from)->setFocus();

    QTest::keyClick(window.form.windowHandle(), Qt::Key_Tab);

    QWidget* focused = controls.at(to);
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(window.scrolled(), scrolled);
    const QRect visible(0, 0, 184, 34);
    QVERIFY(visible.contains(QRect(focused->mapTo(&window.form, QPoint(0, 0)), focused->size())));
}

QTEST_MAIN(FormTest)
#include "form_test.moc"
