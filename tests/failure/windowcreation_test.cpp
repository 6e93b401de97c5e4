#include "ui/zelpa.h"
#include "vcl/forms.h"
#include "vcl/tests/widgettesting.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

// When the main window cannot be created, the program must not show a half-built window or
// run its message loop: the last-resort "Application Error" box reports the error and the
// program's entry gives exit code 1. Form1 is stored as the construction begins and set back
// to null when it fails.
class WindowCreationTest : public QObject {
    Q_OBJECT

private slots:
    void failedCreationShowsApplicationErrorAndGivesOne_data();
    void failedCreationShowsApplicationErrorAndGivesOne();
};

namespace {

using widgettesting::recordInto;
using widgettesting::ShownBox;

bool anyWindowShown() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isVisible(); });
}

} // namespace

// Makes the construction of the main window fail.
using Failure = std::function<void()>;
Q_DECLARE_METATYPE(Failure)

void WindowCreationTest::failedCreationShowsApplicationErrorAndGivesOne_data() {
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("text");

    QTest::newRow("out of memory")
        << Failure([] { throw std::bad_alloc(); }) << QStringLiteral("std::bad_alloc.");
    QTest::newRow("a message") << Failure([] { throw std::runtime_error("No window handle"); })
                               << QStringLiteral("No window handle.");
    QTest::newRow("a message in lower case")
        << Failure([] { throw std::runtime_error("no window handle"); })
        << QStringLiteral("no window handle.");
    QTest::newRow("a message ending in a full stop")
        << Failure([] { throw std::runtime_error("No window handle."); })
        << QStringLiteral("No window handle.");
    QTest::newRow("a message with markup")
        << Failure([] { throw std::runtime_error("<b>bold</b> & more"); })
        << QStringLiteral("<b>bold</b> & more.");
}

void WindowCreationTest::failedCreationShowsApplicationErrorAndGivesOne() {
    QFETCH(Failure, failure);
    QFETCH(QString, text);

    std::vector<ShownBox> fatalBoxes;
    std::vector<ShownBox> errorBoxes;
    vcl::TApplication application;
    application.ShowFatalErrorBox = recordInto(fatalBoxes);
    application.ShowErrorBox = recordInto(errorBoxes);
    bool storedAtOnce = false;
    application.OnFormConstruction = [&] {
        storedAtOnce = Form1 != nullptr;
        failure();
    };

    QCOMPARE(application.RunEntry(&ProgramEntry), 1);
    QVERIFY(storedAtOnce);

    QCOMPARE(fatalBoxes.size(), std::size_t{1});
    QVERIFY(errorBoxes.empty());
    const ShownBox& box = fatalBoxes.front();
    QCOMPARE(box.caption, QStringLiteral("Application Error"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.format, Qt::PlainText);
    QVERIFY(box.stopIcon);
    QCOMPARE(Form1, nullptr);
    QCOMPARE(application.MainForm(), nullptr);
    QVERIFY(!anyWindowShown());
}

QTEST_MAIN(WindowCreationTest)
#include "windowcreation_test.moc"
