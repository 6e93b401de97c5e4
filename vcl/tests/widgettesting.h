#pragma once

#include "vcl/errorbox.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformdrag.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>
#include <utility>
#include <vector>

// What the widget tests share: a click, a drag, a drop and a context menu as the windowing
// system delivers them, acting from within a modal loop, what an error box showed, a window of
// controls built in code, the display scaled or its offscreen screens laid out anew, and the
// application object that each test function runs with.
namespace widgettesting {

// What an error box showed.
struct ShownBox {
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    /// The lines of the message as laid out, joined.
    QString laidOut;
    bool stopIcon = false;
    QDialogButtonBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    /// The window that the box belongs to.
    const QWidget* owner = nullptr;
};

/// The contrast of two colours as WCAG defines it, from 1 (the same) to 21 (black and white).
inline double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const auto [darker, lighter] = std::minmax({luminance(a), luminance(b)});
    return (lighter + 0.05) / (darker + 0.05);
}

// What an item shows, in device pixels of the window's drawing: the bounds of its indicator's
// ink and of its text's, told apart by the first gap between them.
struct ItemInk {
    QRect indicator;
    QRect text;
};

// The colour that most pixels of row `y` of `drawn` have from `left` to before `right`: the
// background of what stands in that row.
inline QRgb mostCommonColour(const QImage& drawn, int y, int left, int right) {
    QHash<QRgb, int> seen;
    for (int x = left; x < right; ++x) {
        ++seen[drawn.pixel(x, y)];
    }
    return std::max_element(seen.constKeyValueBegin(), seen.constKeyValueEnd(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The ink of the item at `item` in `drawn`, left of `column`: every pixel unlike most of its
// row there. The indicator ends at the first gap, or a pixel past the item's height where a
// style draws it against its text (the run up to the gap is then longer than two indicators).
inline ItemInk inkOfItem(const QImage& drawn, const QRect& item, int column) {
    const int right = std::min(item.right() + 1, column);
    std::vector<QRgb> background;
    for (int y = item.top(); y <= item.bottom(); ++y) {
        background.push_back(mostCommonColour(drawn, y, item.left(), right));
    }
    std::vector<QRect> columns;
    for (int x = item.left(); x < right; ++x) {
        QRect inColumn;
        for (int y = item.top(); y <= item.bottom(); ++y) {
            if (drawn.pixel(x, y) != background[static_cast<std::size_t>(y - item.top())]) {
                inColumn |= QRect(x, y, 1, 1);
            }
        }
        columns.push_back(inColumn);
    }
    const auto inked = [](const QRect& inColumn) { return !inColumn.isNull(); };
    const auto first = std::find_if(columns.begin(), columns.end(), inked);
    auto split = std::find_if_not(first, columns.end(), inked);
    if (split - first > 2L * item.height()) {
        split = first + item.height() + 1;
    }
    ItemInk ink;
    for (auto at = first; at != columns.end(); ++at) {
        (at < split ? ink.indicator : ink.text) |= *at;
    }
    return ink;
}

// `rect` of a widget's coordinates in device pixels of a drawing at `scale`.
inline QRect inDevicePixels(const QRect& rect, qreal scale) {
    return QRectF(QPointF(rect.topLeft()) * scale, QSizeF(rect.size()) * scale).toAlignedRect();
}

/// Whether `label` shows the style's stop icon.
inline bool showsStopIcon(const QLabel& label) {
    const QStyle* style = label.style();
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &label);
    const QPixmap stop = style->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &label)
                             .pixmap(QSize(size, size), label.devicePixelRatio());
    return !stop.isNull() && label.pixmap().toImage() == stop.toImage();
}

/// What `box` shows now.
inline ShownBox readBox(const vcl::TErrorBox& box) {
    return {.caption = box.windowTitle(),
            .text = box.Text(),
            .format = box.MessageText()->textFormat(),
            .laidOut = box.MessageText()->Lines().join(QString()),
            .stopIcon = showsStopIcon(*box.Icon()),
            .buttons = box.Buttons()->standardButtons(),
            .modality = box.windowModality(),
            .owner = box.parentWidget()};
}

/// An error display of the application object that records each box instead of showing it.
/// `shown` must outlive the application object.
inline vcl::TApplication::TErrorDisplay recordInto(std::vector<ShownBox>& shown) {
    return [&shown](const vcl::TErrorBox& box) { shown.push_back(readBox(box)); };
}

// The base of a widget test program: each test function runs with an application object of
// its own, made before it and destroyed after it with the windows it owns, so that no window,
// error display or setting of one test function reaches the next. A program that prepares
// more overrides init() and cleanup() and calls these.
class ApplicationFixture : public QObject {
    Q_OBJECT

protected slots:
    virtual void init();
    virtual void cleanup();

protected:
    // Declared first, so that it outlives the application whose displays record into it.
    /// The boxes that error displays recording into it (recordInto) showed in this test function.
    std::vector<ShownBox> m_shown;
    std::unique_ptr<vcl::TApplication> m_application;
};

/// Clicks the middle of `target` through its window, as the windowing system delivers a
/// click, so that a modal box blocks it.
inline void clickThroughWindow(QWidget* target) {
    QWidget* window = target->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(window, target->rect().center()));
}

/// Drags the mouse with the left button from the left edge of `target` to its right edge.
inline void dragAcross(QWidget* target) {
    QWidget* window = target->window();
    const int middle = target->height() / 2;
    const QPoint from = target->mapTo(window, QPoint(0, middle));
    const QPoint to = target->mapTo(window, QPoint(target->width(), middle));
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window->windowHandle(), to);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, to);
}

/// Right-clicks the middle of `target` and returns the context menu that opened, or null.
inline QMenu* openContextMenu(QWidget* target) {
    QWidget* window = target->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                      target->mapTo(window, target->rect().center()));
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

/// The item of `menu` whose text starts with `text` (the shortcut follows it), or null.
inline QAction* menuItem(const QMenu* menu, const QString& text) {
    const QList<QAction*> actions = menu->actions();
    const auto found = std::find_if(actions.begin(), actions.end(), [&](const QAction* action) {
        return action->text().startsWith(text);
    });
    return found == actions.end() ? nullptr : *found;
}

/// Opens the context menu of `target` and clicks its item `item`, which closes the menu.
inline void chooseFromContextMenu(QWidget* target, const QString& item) {
    QMenu* menu = openContextMenu(target);
    QVERIFY(menu);
    QAction* action = menuItem(menu, item);
    QVERIFY2(action, qPrintable(item));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QVERIFY(!menu->isVisible());
}

// What a window answered to a drag and drop: the action it offered while the text was over it
// and the one it took the drop with, Qt::IgnoreAction where it refused.
struct DropAnswers {
    Qt::DropAction whileOver = Qt::IgnoreAction;
    Qt::DropAction dropped = Qt::IgnoreAction;
};

/// Drags `text` from another program onto `point` of `target` and drops it there, as the
/// windowing system delivers a drag and a drop to the window, the source offering `offered`
/// and the user holding `modifiers` (Shift asks for a move).
inline DropAnswers dropThroughWindow(QWidget* target, QPoint point, const QString& text,
                                     Qt::DropActions offered,
                                     Qt::KeyboardModifiers modifiers = {}) {
    QWindow* window = target->window()->windowHandle();
    const QPoint at = target->mapTo(target->window(), point);
    QMimeData dragged;
    dragged.setText(text);
    const auto action = [](const QPlatformDropQtResponse& answer) {
        return answer.isAccepted() ? answer.acceptedAction() : Qt::IgnoreAction;
    };
    const QPlatformDragQtResponse over = QWindowSystemInterface::handleDrag(
        window, &dragged, at, offered, Qt::LeftButton, modifiers);
    const QPlatformDropQtResponse dropped = QWindowSystemInterface::handleDrop(
        window, &dragged, at, offered, Qt::LeftButton, modifiers);
    return {.whileOver = action(over), .dropped = action(dropped)};
}

// Runs an action once the event loop turns, for instance within a modal loop or the message
// loop that a test starts.
class Soon {
public:
    explicit Soon(std::function<void()> act, int delayMs = 0)
        : m_act(std::move(act)) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { m_act(); });
        m_timer.start(delayMs);
    }

private:
    std::function<void()> m_act;
    QTimer m_timer;
};

// Acts on the modal error box once it is open and shown, from within its modal loop.
class WhenBoxOpens {
public:
    explicit WhenBoxOpens(std::function<void(vcl::TErrorBox*)> act)
        : m_act(std::move(act)) {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            auto* box = qobject_cast<vcl::TErrorBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                m_poll.stop();
                m_act(box);
            }
        });
        m_poll.start(10);
    }

private:
    std::function<void(vcl::TErrorBox*)> m_act;
    QTimer m_poll;
};

// A window with two edit fields around a radio group and a button after them, built in code as
// the program's description builds its own.
struct TestForm {
    TestForm() {
        form.setProperty("FontName", "MS Sans Serif");
        form.setProperty("FontHeight", -11);
        form.resize(392, 102);
        before->setGeometry(8, 16, 57, 21);
        group->setGeometry(72, 6, 105, 41);
        group->setProperty("Caption", "choice");
        group->setProperty("Items", QStringList{"first", "second"});
        after->setGeometry(184, 16, 57, 21);
        button->setGeometry(260, 14, 75, 25);
        label->move(8, 60);
    }

    void show() {
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    QScrollBar* scrollBar(Qt::Orientation orientation) const {
        const auto bars = form.findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly);
        return *std::find_if(bars.begin(), bars.end(), [orientation](const QScrollBar* bar) {
            return bar->orientation() == orientation;
        });
    }

    /// How far the controls are scrolled, left and up.
    QPoint scrolled() const {
        return {scrollBar(Qt::Horizontal)->value(), scrollBar(Qt::Vertical)->value()};
    }

    vcl::TForm form;
    vcl::TEdit* before = new vcl::TEdit(&form);
    vcl::TRadioGroup* group = new vcl::TRadioGroup(&form);
    vcl::TEdit* after = new vcl::TEdit(&form);
    vcl::TButton* button = new vcl::TButton(&form);
    vcl::TLabel* label = new vcl::TLabel(&form);
};

// Everything drawn scaled by `factor`, as QT_SCALE_FACTOR does, for as long as it lives.
class ScaledBy {
public:
    explicit ScaledBy(qreal factor) { QHighDpiScaling::setGlobalFactor(factor); }
    ~ScaledBy() { QHighDpiScaling::setGlobalFactor(1); }

    ScaledBy(const ScaledBy&) = delete;
    ScaledBy& operator=(const ScaledBy&) = delete;
};

#ifndef _WIN32
// The offscreen platform's screens replaced by `screens` for as long as it lives, the first of
// them the primary. The platform keeps a screen that is in both layouts where it stands in its
// list, so the new screens, named apart from the old, come before the old ones go.
class ScreenLayout {
public:
    explicit ScreenLayout(const QList<QRect>& screens)
        : m_previous(configuration()["screens"].toArray()) {
        QJsonArray layout;
        for (const QRect& screen : screens) {
            layout.append(QJsonObject{{"name", QString("layout %1").arg(layout.size())},
                                      {"x", screen.x()},
                                      {"y", screen.y()},
                                      {"width", screen.width()},
                                      {"height", screen.height()}});
        }
        replaceScreensBy(layout);
    }
    ~ScreenLayout() { replaceScreensBy(m_previous); }

    ScreenLayout(const ScreenLayout&) = delete;
    ScreenLayout& operator=(const ScreenLayout&) = delete;

private:
    using Configuration = QJsonObject (*)(QPlatformNativeInterface*);
    using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);

    static void* platformFunction(const char* name) {
        return QGuiApplication::platformNativeInterface()->nativeResourceForIntegration(name);
    }
    static QJsonObject configuration() {
        const auto read = reinterpret_cast<Configuration>(platformFunction("configuration"));
        return read(QGuiApplication::platformNativeInterface());
    }
    static void setConfiguration(const QJsonObject& configuration) {
        const auto write = reinterpret_cast<SetConfiguration>(platformFunction("setConfiguration"));
        write(configuration, QGuiApplication::platformNativeInterface());
    }
    static void replaceScreensBy(const QJsonArray& screens) {
        QJsonObject changed = configuration();
        QJsonArray both = changed["screens"].toArray();
        for (const auto& screen : screens) {
            both.append(screen);
        }
        changed["screens"] = both;
        setConfiguration(changed);
        changed["screens"] = screens;
        setConfiguration(changed);
    }

    QJsonArray m_previous;
};
#endif

} // namespace widgettesting
