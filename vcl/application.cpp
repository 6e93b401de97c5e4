#include "vcl/application.h"

#ifdef ZELPA_X11_CLOSE_REQUESTS
#include "vcl/closerequests.h"
#endif
#include "rtl/sysutils.h"
#include "vcl/accessibility.h"
#include "vcl/displayopening.h"
#include "vcl/errorbox.h"
#include "vcl/forms.h"
#include "vcl/qttranslation.h"
#include "vcl/runninginstance.h"
#include "vcl/showcommand.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QStyleFactory>
#include <array>

namespace vcl {

TApplication* Application = nullptr;

namespace {

// The icon that the program carries as a resource under this name, if it carries one.
const char* const kMainIcon = ":/MAINICON";

const char* const kFatalCaption = "Application Error";

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

std::string TitleFromExeName(const std::string& exePath) {
    QString name = QFileInfo(toQString(exePath)).fileName();
    name = name.left(name.indexOf(QLatin1Char('.')));
    if (name.isEmpty()) {
        return {};
    }
    const qsizetype first = name.front().isHighSurrogate() ? 2 : 1;
    return (name.left(first) + name.mid(first).toLower()).toStdString();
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
    // Qt's translation sets the application's direction, which Qt's own menus and the error
    // box follow; the form keeps its own (TForm).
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
    showBox(ShowErrorBox, m_title, rtl::ExceptionMessage(error));
}

void TApplication::ShowFatalError(const std::string& message) const {
    showBox(ShowFatalErrorBox, kFatalCaption, message);
}

int TApplication::RunEntry(const std::function<void()>& entry) const {
    try {
        entry();
        return 0;
    } catch (...) {
        ShowFatalError(rtl::ExceptionMessage(std::current_exception()));
        return 1;
    }
}

void TApplication::showModally(TErrorBox& box) {
    box.exec();
}

// The box belongs to the active window, or to the main window where none is active (a screen
// reader's press, a compositor that does not activate a window on a click).
void TApplication::showBox(const TErrorDisplay& display, const std::string& caption,
                           const std::string& message) const {
    QWidget* const active = QApplication::activeWindow();
    const QPointer<QWidget> owner = active ? active : m_mainForm;
    TErrorBox box(toQString(caption), toQString(rtl::ErrorBoxText(message)), owner);
    box.setWindowModality(Qt::ApplicationModal);
    display(box);
    if (owner) {
        owner->activateWindow();
    }
}

int RunProgram(int argc, char** argv, const std::function<void()>& entry) {
    const TRunningInstance running;
    // Qt gets the program's name alone, so that none of its own options (-qwindowtitle,
    // -geometry, -reverse...) changes the window; its environment variables still act.
    int qtArgc = argc > 0 ? 1 : 0;
    std::array<char*, 2> qtArgv{argc > 0 ? argv[0] : nullptr, nullptr};
    const std::unique_ptr<QApplication> qtApplication = openDisplay(qtArgc, qtArgv.data());
    TApplication application;
#ifdef ZELPA_X11_CLOSE_REQUESTS
    const TBlockedCloseRequests closeRequests([&application] { return application.MainForm(); });
#endif
    return application.RunEntry(entry);
}

} // namespace vcl
