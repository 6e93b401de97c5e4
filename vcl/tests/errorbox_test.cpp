#include "vcl/errorbox.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/tests/widgettesting.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

using widgettesting::clickThroughWindow;
using widgettesting::TestForm;

} // namespace

// TErrorBox: modal over the window, its message broken into lines and shown whole within the
// screen, closed by its OK button.
class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void errorBoxBlocksTheWindowAndGivesTheFocusBack();
    void errorBoxBreaksLinesAtSpacesElseAnywhere_data();
    void errorBoxBreaksLinesAtSpacesElseAnywhere();
    void errorBoxShowsTheWholeMessageWithinTheScreen_data();
    void errorBoxShowsTheWholeMessageWithinTheScreen();
    void errorBoxClosesWithEnterOnOkAndScrollsAfterTab();

private:
    std::unique_ptr<vcl::TApplication> m_application;
};

void ErrorBoxTest::init() {
    m_application = std::make_unique<vcl::TApplication>();
}

void ErrorBoxTest::cleanup() {
    m_application.reset();
}

void ErrorBoxTest::errorBoxBlocksTheWindowAndGivesTheFocusBack() {
    TestForm window;
    window.show();
    window.after->setFocus();
    int clicks = 0;
    window.button->OnClick = [&clicks](vcl::TObject*) {
        ++clicks;
        throw std::runtime_error("failed");
    };
    QTest::keyClick(window.form.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.button);

    bool blocked = false;
    const widgettesting::WhenBoxOpens clickWindowThenOk([&](vcl::TErrorBox* box) {
        clickThroughWindow(window.button);
        blocked = clicks == 1;
        clickThroughWindow(box->Buttons()->button(QDialogButtonBox::Ok));
    });
    QTest::keyClick(window.form.windowHandle(), Qt::Key_Space);

    QVERIFY(blocked);
    QCOMPARE(clicks, 1);
    QVERIFY(QTest::qWaitForWindowActive(&window.form));
    QCOMPARE(QApplication::focusWidget(), window.button);
}

void ErrorBoxTest::errorBoxBreaksLinesAtSpacesElseAnywhere_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("lines");
    const QString digits = QStringLiteral("9").repeated(1000);
    QTest::newRow("short") << "'' is not a valid integer value." << 1;
    QTest::newRow("line feeds") << "a\nb\n\nc" << 4;
    QTest::newRow("1000 digits") << digits << 0;
    QTest::newRow("1000 characters of words") << QStringLiteral("abcdefghi ").repeated(100) << 0;
    QTest::newRow("words around 1000 digits") << "a b " + digits + " c d" << 0;
    QTest::newRow("a megabyte of digits") << QStringLiteral("9").repeated(1 << 20) << 0;
    QTest::newRow("a megabyte of words") << QStringLiteral("99 ").repeated(1 << 18) << 0;
}

// Every line but the last ends at a space or a line feed, or holds none: a word is broken only
// where it is longer than a line. `lines` 0: more than one, however many.
void ErrorBoxTest::errorBoxBreaksLinesAtSpacesElseAnywhere() {
    QFETCH(QString, message);
    QFETCH(int, lines);
    const vcl::TErrorBox box(QStringLiteral("caption"), message, nullptr);
    const QStringList laidOut = box.MessageText()->Lines();

    QCOMPARE(laidOut.join(QString()), message);
    if (lines > 0) {
        QCOMPARE(laidOut.size(), lines);
    } else {
        QVERIFY(laidOut.size() > 1);
    }
    for (qsizetype i = 0; i + 1 < laidOut.size(); ++i) {
        const QString& line = laidOut[i];
        const bool atABreak = line.back().isSpace();
        const bool noPlaceToBreak =
            !std::any_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
        QVERIFY2(atABreak || noPlaceToBreak, qPrintable(QString::number(i) + ": " + line));
    }
}

void ErrorBoxTest::errorBoxShowsTheWholeMessageWithinTheScreen_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("short") << "'' is not a valid integer value." << false;
    QTest::newRow("1000 digits") << QStringLiteral("9").repeated(1000) << false;
    QTest::newRow("300 lines") << QStringLiteral("9\n").repeated(300) << true;
    QTest::newRow("a megabyte of digits") << QStringLiteral("9").repeated(1 << 20) << true;
}

// The box over a window on the primary screen of 800 x 600: its frame within that screen, the
// message as wide as the area that shows it and scrolled, to its last line, where it is taller.
void ErrorBoxTest::errorBoxShowsTheWholeMessageWithinTheScreen() {
    QFETCH(QString, message);
    QFETCH(bool, scrolls);
    TestForm window;
    window.show();
    vcl::TErrorBox box(QStringLiteral("caption"), message, &window.form);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QWidget* text = box.MessageText();
    const QScrollArea* area = box.MessageArea();
    const QScrollBar* bar = area->verticalScrollBar();

    const QRect screen = window.form.screen()->availableGeometry();
    QVERIFY2(box.frameGeometry().width() <= screen.width(),
             qPrintable(QString::number(box.frameGeometry().width())));
    QVERIFY2(box.frameGeometry().height() <= screen.height(),
             qPrintable(QString::number(box.frameGeometry().height())));
    QCOMPARE(text->width(), area->viewport()->width());
    QCOMPARE(bar->isVisible(), scrolls);
    QCOMPARE(bar->maximum(), text->height() - area->viewport()->height());
    QCOMPARE(box.Text(), message);
}

void ErrorBoxTest::errorBoxClosesWithEnterOnOkAndScrollsAfterTab() {
    vcl::TErrorBox box(QStringLiteral("caption"), QStringLiteral("9\n").repeated(300), nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    const QWidget* ok = box.Buttons()->button(QDialogButtonBox::Ok);
    const QScrollBar* bar = box.MessageArea()->verticalScrollBar();
    QCOMPARE(QApplication::focusWidget(), ok);

    QTest::keyClick(box.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box.MessageArea());
    QTest::keyClick(box.windowHandle(), Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->pageStep());
    QTest::keyClick(box.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

QTEST_MAIN(ErrorBoxTest)
#include "errorbox_test.moc"
