#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>

class QWidget;

namespace vcl {

// Takes the window manager's request to close the main window (a task bar's Close, say) while
// a modal box is open. Qt drops such a request for a window that the box blocks, and the
// program would run on; here the main window closes, which ends the program. Does nothing
// where the display is not an X server.
class TBlockedCloseRequests : public QAbstractNativeEventFilter {
public:
    /// The main window as things stand when a request comes, null while there is none.
    using TMainWindow = std::function<QWidget*()>;

    /// Needs a QGuiApplication; listens from now on.
    explicit TBlockedCloseRequests(TMainWindow mainWindow);
    ~TBlockedCloseRequests() override;

    TBlockedCloseRequests(const TBlockedCloseRequests&) = delete;
    TBlockedCloseRequests& operator=(const TBlockedCloseRequests&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    TMainWindow m_mainWindow;
    std::uint32_t m_protocols = 0;
    std::uint32_t m_deleteWindow = 0;
};

} // namespace vcl
