#include "vcl/displayopening.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vcl {

namespace {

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

} // namespace

std::unique_ptr<QApplication> openDisplay(int& argc, char** argv) {
    const DisplayOpening opening(argc > 0 ? argv[0] : "");
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace vcl
