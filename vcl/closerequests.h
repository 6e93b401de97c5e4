#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

namespace vcl {

// Takes the window manager's request to close the main window (a task bar's Close, say) while
// a modal box is open. Qt drops such a request for a window that the box blocks, and the
// program would run on; here the main window closes, which ends the program. Does nothing
// where the display is not an X server.
class TBlockedCloseRequests : public QAbstractNativeEventFilter {
public:
    /// Needs a QGuiApplication; listens from now on.
    TBlockedCloseRequests();
    ~TBlockedCloseRequests() override;

    TBlockedCloseRequests(const TBlockedCloseRequests&) = delete;
    TBlockedCloseRequests& operator=(const TBlockedCloseRequests&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t m_protocols = 0;
    std::uint32_t m_deleteWindow = 0;
};

} // namespace vcl
