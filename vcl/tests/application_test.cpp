#include "vcl/errorbox.h"
#include "vcl/forms.h"
#include "vcl/tests/widgettesting.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTranslator>
#include <memory>
#include <stdexcept>

namespace {

using widgettesting::recordInto;
using widgettesting::TestForm;

// A window whose construction fails.
class FailingForm : public vcl::TForm {
public:
    FailingForm() { throw std::runtime_error("no room for the window"); }
};

} // namespace

// The application object: its title and style, the windows it creates, the program's entry it
// runs and the message loop that the main window ends.
class ApplicationTest : public widgettesting::ApplicationFixture {
    Q_OBJECT

private slots:
    void titleIsTheExecutableNameCutAtItsFirstDot_data();
    void titleIsTheExecutableNameCutAtItsFirstDot();
    void applicationIsNamedByItsTitle();
    void applicationKeepsTheStyleThatQtStyleOverrideNames_data();
    void applicationKeepsTheStyleThatQtStyleOverrideNames();
    void createFormStoresTheWindowBeforeConstructingIt();
    void failedConstructionLeavesTheReferenceNull_data();
    void failedConstructionLeavesTheReferenceNull();
    void runEntryShowsAnEscapedErrorAsApplicationError();
    void closingTheMainWindowEndsTheMessageLoop();
    void errorBoxBelongsToTheActiveWindowElseToTheMainWindow_data();
    void errorBoxBelongsToTheActiveWindowElseToTheMainWindow();
    void windowStaysLeftToRightUnderARightToLeftTranslation();
};

void ApplicationTest::titleIsTheExecutableNameCutAtItsFirstDot_data() {
    QTest::addColumn<QString>("exePath");
    QTest::addColumn<QString>("title");
    QTest::newRow("MyTool.Final.exe") << "MyTool.Final.exe"
                                      << "Mytool";
    QTest::newRow("/usr/bin/zelpa") << "/usr/bin/zelpa"
                                    << "zelpa";
    QTest::newRow("ZELPA") << "ZELPA"
                           << "Zelpa";
    QTest::newRow("Čaj.exe") << "Čaj.exe"
                             << "Čaj";
    QTest::newRow("ČAJ.EXE") << "ČAJ.EXE"
                             << "Čaj";
    QTest::newRow("dot in the folder") << "/opt/v1.2/Zelpa"
                                       << "Zelpa";
    QTest::newRow("name starting with a dot") << "/tmp/.zelpa"
                                              << "";
}

void ApplicationTest::titleIsTheExecutableNameCutAtItsFirstDot() {
    QFETCH(QString, exePath);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(vcl::TitleFromExeName(exePath.toStdString())), title);
}

void ApplicationTest::applicationIsNamedByItsTitle() {
    QCOMPARE(QString::fromStdString(m_application->Title()), "application_test");
    QCOMPARE(QCoreApplication::applicationName(), "application_test");
    QCOMPARE(vcl::Application, m_application.get());
}

void ApplicationTest::applicationKeepsTheStyleThatQtStyleOverrideNames_data() {
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("style");
    QTest::newRow("none") << ""
                          << "windows";
    QTest::newRow("Fusion") << "Fusion"
                            << "fusion";
    QTest::newRow("fusion, in lower case") << "fusion"
                                           << "fusion";
    QTest::newRow("Windows") << "Windows"
                             << "windows";
    QTest::newRow("a style Qt does not have") << "nosuchstyle"
                                              << "windows";
}

void ApplicationTest::applicationKeepsTheStyleThatQtStyleOverrideNames() {
    QFETCH(QString, requested);
    QFETCH(QString, style);
    m_application.reset();
    // What QApplication took at its start: the style requested if Qt has it, else the
    // platform's default.
    QStyle* atStart = QStyleFactory::create(requested);
    QApplication::setStyle(atStart ? atStart : QStyleFactory::create("Fusion"));
    qputenv("QT_STYLE_OVERRIDE", requested.toUtf8());
    m_application = std::make_unique<vcl::TApplication>();
    qunsetenv("QT_STYLE_OVERRIDE");
    QCOMPARE(QApplication::style()->name(), style);
}

void ApplicationTest::createFormStoresTheWindowBeforeConstructingIt() {
    vcl::TForm* form = nullptr;
    vcl::TForm* seenDuringConstruction = nullptr;
    m_application->OnFormConstruction = [&] { seenDuringConstruction = form; };

    m_application->CreateForm(form);
    QVERIFY(form);
    QCOMPARE(seenDuringConstruction, form);
    QCOMPARE(m_application->MainForm(), form);
    QCOMPARE(form->windowIconText(), "application_test");

    vcl::TForm* second = nullptr;
    m_application->CreateForm(second);
    QCOMPARE(m_application->MainForm(), form);
}

void ApplicationTest::failedConstructionLeavesTheReferenceNull_data() {
    QTest::addColumn<bool>("failInHook");
    QTest::newRow("hook throws") << true;
    QTest::newRow("constructor throws") << false;
}

void ApplicationTest::failedConstructionLeavesTheReferenceNull() {
    QFETCH(bool, failInHook);
    FailingForm* failing = nullptr;
    vcl::TForm* form = nullptr;
    bool storedAtOnce = false;
    m_application->OnFormConstruction = [&] {
        storedAtOnce = form || failing;
        if (failInHook) {
            throw std::runtime_error("no room for the window");
        }
    };

    if (failInHook) {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_application->CreateForm(form));
    } else {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_application->CreateForm(failing));
    }
    QVERIFY(storedAtOnce);
    QVERIFY(!form);
    QVERIFY(!failing);
    QVERIFY(!m_application->MainForm());
}

void ApplicationTest::runEntryShowsAnEscapedErrorAsApplicationError() {
    m_application->ShowFatalErrorBox = recordInto(m_shown);
    QCOMPARE(m_application->RunEntry([] {}), 0);
    QVERIFY(m_shown.empty());

    QCOMPARE(m_application->RunEntry([] { throw std::runtime_error("no room for the window"); }),
             1);
    QCOMPARE(m_shown.size(), 1U);
    QCOMPARE(m_shown.front().caption, "Application Error");
    QCOMPARE(m_shown.front().text, "no room for the window.");
    QVERIFY(m_shown.front().stopIcon);
}

void ApplicationTest::closingTheMainWindowEndsTheMessageLoop() {
    vcl::TForm* form = nullptr;
    m_application->CreateForm(form);
    vcl::TForm* other = nullptr;
    m_application->CreateForm(other);
    bool loopWentOn = false;
    const widgettesting::Soon closeOther([&] {
        other->show();
        other->close();
    });
    const widgettesting::Soon closeMain(
        [&] {
            loopWentOn = true;
            form->close();
        },
        10);
    m_application->Run();
    QVERIFY(loopWentOn);
    QVERIFY(!form->isVisible());
}

void ApplicationTest::errorBoxBelongsToTheActiveWindowElseToTheMainWindow_data() {
    QTest::addColumn<bool>("otherActive");
    QTest::newRow("no window active") << false;
    QTest::newRow("another window active") << true;
}

void ApplicationTest::errorBoxBelongsToTheActiveWindowElseToTheMainWindow() {
    QFETCH(bool, otherActive);
    vcl::TForm* main = nullptr;
    m_application->CreateForm(main);
    vcl::TForm* other = nullptr;
    m_application->CreateForm(other);
    if (otherActive) {
        other->show();
        QVERIFY(QTest::qWaitForWindowActive(other));
    }
    QCOMPARE(QApplication::activeWindow(), otherActive ? other : nullptr);
    m_application->ShowErrorBox = recordInto(m_shown);

    m_application->HandleException(std::make_exception_ptr(std::runtime_error("failed")));

    QCOMPARE(m_shown.size(), 1U);
    QCOMPARE(m_shown.front().owner, otherActive ? other : main);
}

namespace {

// What Qt's translations into right-to-left languages (Hebrew, Arabic) say of the direction,
// which turns an application whose direction is not set around; nothing else is translated.
class RightToLeftTranslation : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        const bool direction = QByteArray(context) == "QGuiApplication" &&
                               QByteArray(sourceText) == "QT_LAYOUT_DIRECTION";
        return direction ? QStringLiteral("RTL") : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

// The window and its radio items stay left to right; Qt's own context menus and the error box,
// its buttons included, are turned around with the application.
void ApplicationTest::windowStaysLeftToRightUnderARightToLeftTranslation() {
    TestForm window;
    window.label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    window.show();
    RightToLeftTranslation translation;
    QCoreApplication::installTranslator(&translation);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION"), "RTL");

    const vcl::TErrorBox box(QStringLiteral("caption"), QStringLiteral("message"), &window.form);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    for (const QWidget* widget : window.form.findChildren<const QWidget*>()) {
        if (widget->window() == &window.form) {
            QVERIFY2(widget->isLeftToRight(), widget->metaObject()->className());
        }
    }
    QVERIFY(window.form.isLeftToRight());
    QVERIFY(box.isRightToLeft());
    QVERIFY(box.Buttons()->isRightToLeft());
    for (QWidget* control :
         {static_cast<QWidget*>(window.before), static_cast<QWidget*>(window.label)}) {
        QMenu* menu = widgettesting::openContextMenu(control);
        QVERIFY2(menu && menu->isRightToLeft(), control->metaObject()->className());
        menu->close();
    }
    QCoreApplication::removeTranslator(&translation);
}

QTEST_MAIN(ApplicationTest)
#include "application_test.moc"
