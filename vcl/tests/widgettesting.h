#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

// What the widget tests share: a click as the windowing system delivers it, and acting from
// within a modal loop.
namespace widgettesting {

/// Clicks the middle of `target` through its window, as the windowing system delivers a
/// click, so that a modal box blocks it.
inline void clickThroughWindow(QWidget* target) {
    QWidget* window = target->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(window, target->rect().center()));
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

// Acts on the modal box once it is open and shown, from within its modal loop.
class WhenBoxOpens {
public:
    explicit WhenBoxOpens(std::function<void(QMessageBox*)> act)
        : m_act(std::move(act)) {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                m_poll.stop();
                m_act(box);
            }
        });
        m_poll.start(10);
    }

private:
    std::function<void(QMessageBox*)> m_act;
    QTimer m_poll;
};

} // namespace widgettesting
