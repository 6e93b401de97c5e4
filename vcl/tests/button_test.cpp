#include "rtl/sysutils.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/tests/widgettesting.h"

#include <QDialogButtonBox>
#include <QTest>
#include <array>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#ifndef _WIN32
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#endif

namespace {

using widgettesting::clickThroughWindow;
using widgettesting::recordInto;
using widgettesting::ShownBox;
using widgettesting::TestForm;

// Raises an exception of the kind named.
void raise(const QString& kind) {
    if (kind == "conversion error") {
        static_cast<void>(rtl::StrToInt(std::string("<b>x</b>") + '\0'));
    } else if (kind == "standard exception") {
        throw std::runtime_error("no room");
    }
    throw 42;
}

#ifndef _WIN32
QString demangled(const char* name) {
    if (!name) {
        return QStringLiteral("?");
    }
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(readable ? readable.get() : name);
}

// The functions of the calling frames, innermost first, up to the first frame in a Qt library.
// The test program exports its symbols, so that its own frames have names too.
QStringList framesBeforeQt() {
    std::array<void*, 64> frames{};
    const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    QStringList names;
    for (int i = 0; i < count; ++i) {
        Dl_info info{};
        if (dladdr(frames[static_cast<std::size_t>(i)], &info) != 0 &&
            QByteArray(info.dli_fname).contains("libQt6")) {
            break;
        }
        names << demangled(info.dli_sname);
    }
    return names;
}
#else
// Qt is linked statically into the program for Windows, and its frames bear no names there.
QStringList framesBeforeQt() {
    return {};
}
#endif

} // namespace

// A form that publishes a click handler, which notes who called it and through which frames,
// then raises something that is not a standard exception.
class PublishingForm : public vcl::TForm {
    Q_OBJECT

public slots:
    void Clicked(vcl::TObject* Sender) {
        senders.push_back(Sender);
        framesBeforeQt = ::framesBeforeQt();
        throw 42;
    }

public:
    std::vector<vcl::TObject*> senders;
    QStringList framesBeforeQt;
};

// TButton: what fires its click, the handler it is bound to by name and the errors that leave
// the handler.
class ButtonTest : public widgettesting::ApplicationFixture {
    Q_OBJECT

private slots:
    void buttonFiresOnClickFor_data();
    void buttonFiresOnClickFor();
    void exceptionLeavingOnClickGoesToTheErrorDisplay_data();
    void exceptionLeavingOnClickGoesToTheErrorDisplay();
    void buttonCallsTheMethodItsFormPublishesWithNoQtFrameBetween();
    void buttonBoundToAMethodNotPublishedSaysSoWhenClicked_data();
    void buttonBoundToAMethodNotPublishedSaysSoWhenClicked();
};

void ButtonTest::buttonFiresOnClickFor_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers() << 1;
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << 1;
    QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers() << 0;
    QTest::newRow("Ctrl+Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << 0;
    QTest::newRow("letter") << Qt::Key_A << Qt::KeyboardModifiers() << 0;
}

void ButtonTest::buttonFiresOnClickFor() {
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, clicks);
    TestForm window;
    window.show();
    std::vector<vcl::TObject*> senders;
    window.button->OnClick = [&senders](vcl::TObject* Sender) { senders.push_back(Sender); };
    window.button->setFocus();
    QTest::keyClick(window.form.windowHandle(), key, modifiers);
    QCOMPARE(senders, std::vector<vcl::TObject*>(static_cast<std::size_t>(clicks), window.button));

    senders.clear();
    clickThroughWindow(window.button);
    QCOMPARE(senders, std::vector<vcl::TObject*>{window.button});
    QVERIFY(window.form.isVisible());
}

void ButtonTest::exceptionLeavingOnClickGoesToTheErrorDisplay_data() {
    QTest::addColumn<QString>("raised");
    QTest::addColumn<QString>("text");
    QTest::newRow("conversion error, NUL and all")
        << "conversion error"
        << QStringLiteral("'<b>x</b>") + QChar(u'\0') +
               QStringLiteral("' is not a valid integer value.");
    QTest::newRow("standard exception") << "standard exception"
                                        << "no room.";
    QTest::newRow("not a standard exception") << "int"
                                              << "Unknown error.";
}

void ButtonTest::exceptionLeavingOnClickGoesToTheErrorDisplay() {
    QFETCH(QString, raised);
    QFETCH(QString, text);
    TestForm window;
    window.show();
    m_application->ShowErrorBox = recordInto(m_shown);
    window.button->OnClick = [raised](vcl::TObject*) { raise(raised); };

    clickThroughWindow(window.button);
    clickThroughWindow(window.button);

    QCOMPARE(m_shown.size(), 2U);
    const ShownBox& box = m_shown.front();
    QCOMPARE(box.caption, "button_test");
    QCOMPARE(box.text, text);
    QCOMPARE(box.format, Qt::PlainText);
    QVERIFY(box.stopIcon);
    QCOMPARE(box.buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    QCOMPARE(box.modality, Qt::ApplicationModal);
}

void ButtonTest::buttonCallsTheMethodItsFormPublishesWithNoQtFrameBetween() {
    PublishingForm form;
    auto* button = new vcl::TButton(new QWidget(&form));
    button->setProperty("OnClick", "Clicked");
    button->resize(75, 25);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    m_application->ShowErrorBox = recordInto(m_shown);

    clickThroughWindow(button);

    QCOMPARE(button->property("OnClick").toString(), "Clicked");
    QCOMPARE(form.senders, std::vector<vcl::TObject*>{button});
    QCOMPARE(m_shown.size(), 1U);
    QCOMPARE(m_shown.front().text, "Unknown error.");
#ifdef _WIN32
    QSKIP("the frames of a program for Windows bear no names to tell Qt's from ours");
#endif
    QVERIFY2(!form.framesBeforeQt.filter("vcl::TButton").isEmpty(),
             qPrintable(form.framesBeforeQt.join('\n')));
}

void ButtonTest::buttonBoundToAMethodNotPublishedSaysSoWhenClicked_data() {
    QTest::addColumn<bool>("owned");
    QTest::addColumn<QString>("text");
    QTest::newRow("owned by a form")
        << true << "PublishingForm publishes no method Unknown(vcl::TObject*)";
    QTest::newRow("owned by no form")
        << false << "no owner publishes no method Unknown(vcl::TObject*)";
}

void ButtonTest::buttonBoundToAMethodNotPublishedSaysSoWhenClicked() {
    QFETCH(bool, owned);
    QFETCH(QString, text);
    PublishingForm form;
    QWidget window;
    auto* button = new vcl::TButton(owned ? static_cast<QWidget*>(&form) : &window);
    button->setProperty("OnClick", "Unknown");
    button->window()->show();
    QVERIFY(QTest::qWaitForWindowActive(button->window()));
    m_application->ShowErrorBox = recordInto(m_shown);

    clickThroughWindow(button);

    QVERIFY(form.senders.empty());
    QCOMPARE(m_shown.size(), 1U);
    QCOMPARE(m_shown.front().text, text);
}

QTEST_MAIN(ButtonTest)
#include "button_test.moc"
