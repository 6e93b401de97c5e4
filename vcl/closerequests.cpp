/*
 * Filters the application's raw X events and turns a close request for the main window, made while
 * a modal widget is open, into a queued close. The constructor looks up both atoms before it
 * installs the filter, which compares client messages with them. Other events go on to Qt.
 */
#include "vcl/closerequests.h"

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace vcl {

namespace {

// The X atom of `name`, 0 if the server does not answer.
std::uint32_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    // The caller owns the reply, which xcb allocates with malloc, hence free as the deleter.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : 0;
}

} // namespace

TBlockedCloseRequests::TBlockedCloseRequests(TMainWindow mainWindow)
    : m_mainWindow(std::move(mainWindow)) {
    // Every platform offers the X interface; only on an X server has it a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    m_protocols = internAtom(connection, "WM_PROTOCOLS");
    m_deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// The application object must still exist here. Qt ignores the removal if the constructor returned
// before installing the filter.
TBlockedCloseRequests::~TBlockedCloseRequests() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TBlockedCloseRequests::nativeEventFilter(const QByteArray& eventType, void* message,
                                              qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event as sent by a client: 0xA1 becomes 0x21, the value of
    // XCB_CLIENT_MESSAGE.
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
    const bool closeRequest =
        request->type == m_protocols && request->data.data32[0] == m_deleteWindow;
    QWidget* mainWindow = closeRequest ? m_mainWindow() : nullptr;
    if (!mainWindow || !QApplication::activeModalWidget() ||
        request->window != mainWindow->winId()) {
        return false;
    }
    // Queued, so the window closes from the event loop, after this filter has returned.
    QMetaObject::invokeMethod(mainWindow, &QWidget::close, Qt::QueuedConnection);
    return true;
}

} // namespace vcl
