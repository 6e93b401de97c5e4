#include "vcl/errorbox.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/tests/platformrects.h"
#include "vcl/tests/widgettesting.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace {

using widgettesting::clickThroughWindow;
using widgettesting::TestForm;

} // namespace

// TErrorBox: modal over the window, its message broken into lines and shown whole within the
// screen, closed by its OK button.
class ErrorBoxTest : public widgettesting::ApplicationFixture {
    Q_OBJECT

private slots:
    void errorBoxBlocksTheWindowAndGivesTheFocusBack();
    void errorBoxBreaksLinesAtSpacesElseAnywhere_data();
    void errorBoxBreaksLinesAtSpacesElseAnywhere();
    void errorBoxShowsTheWholeMessageWithinTheScreen_data();
    void errorBoxShowsTheWholeMessageWithinTheScreen();
    void errorBoxClosesWithEnterOnOkAndScrollsAfterTab();
    void errorBoxHasAFixedFrameWithACloseButtonOnly();
    void errorBoxIsMadeAtTheSizeItShows();
    void errorBoxOpensCentredOnTheMonitorOfItsOwner_data();
    void errorBoxOpensCentredOnTheMonitorOfItsOwner();
    void errorBoxIsWideEnoughForItsCaptionWithinTheScreen_data();
    void errorBoxIsWideEnoughForItsCaptionWithinTheScreen();
    void errorBoxCopiesTheSelectionElseTheWholeMessage_data();
    void errorBoxCopiesTheSelectionElseTheWholeMessage();
    void errorBoxClosesByItsKeysAfterASelection_data();
    void errorBoxClosesByItsKeysAfterASelection();
    void errorBoxMessageMenuCopiesAndSelectsAllAndEscapeClosesTheMenuOnly();
};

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

void ErrorBoxTest::errorBoxHasAFixedFrameWithACloseButtonOnly() {
    vcl::TErrorBox box(QStringLiteral("caption"), QStringLiteral("message"), nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const Qt::WindowFlags flags = box.windowFlags();

    QCOMPARE(box.windowType(), Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QCOMPARE(box.minimumSize(), box.maximumSize());
}

// Its native window is made at the size the box shows, not resized once made.
void ErrorBoxTest::errorBoxIsMadeAtTheSizeItShows() {
    TestForm window;
    window.show();
    vcl::TErrorBox box(QStringLiteral("caption"), QStringLiteral("message"), &window.form);
    const QSize made = box.size();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(made, box.size());
}

void ErrorBoxTest::errorBoxOpensCentredOnTheMonitorOfItsOwner_data() {
    QTest::addColumn<bool>("owned");
    QTest::addColumn<QPoint>("ownerAt");
    QTest::addColumn<int>("screen");
    QTest::newRow("owned by none") << false << QPoint() << 0;
    QTest::newRow("owned by a window at the primary's corner") << true << QPoint(10, 10) << 0;
#ifndef _WIN32
    QTest::newRow("owned by a window on the second monitor") << true << QPoint(1500, 600) << 1;
#endif
}

// Centred on the monitor, frame and all as the platform reports it, wherever its window stands.
void ErrorBoxTest::errorBoxOpensCentredOnTheMonitorOfItsOwner() {
    QFETCH(bool, owned);
    QFETCH(QPoint, ownerAt);
    QFETCH(int, screen);
    TestForm window;
    window.form.move(ownerAt);
    window.show();
    vcl::TErrorBox box(QStringLiteral("caption"), QStringLiteral("message"),
                       owned ? &window.form : nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    const QPoint centre = platformrects::outerRect(box).center();
    const QPoint due = QGuiApplication::screens().at(screen)->availableGeometry().center();
    QVERIFY2(std::abs(centre.x() - due.x()) <= 1 && std::abs(centre.y() - due.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2 not %3,%4")
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(due.x())
                            .arg(due.y())));
}

void ErrorBoxTest::errorBoxIsWideEnoughForItsCaptionWithinTheScreen_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("short") << QStringLiteral("Zelpa");
    QTest::newRow("long") << QStringLiteral("Kalkulačka pro výpočet počtu kombinací mincí");
    QTest::newRow("wider than the screen") << QStringLiteral("Kalkulačka ").repeated(200);
}

// A caption wider than the message widens the box over a window, by room for the window's icon
// and close button besides, as far as the screen allows; a short one leaves the width to the
// message.
void ErrorBoxTest::errorBoxIsWideEnoughForItsCaptionWithinTheScreen() {
    QFETCH(QString, caption);
    TestForm window;
    window.show();
    vcl::TErrorBox box(caption, QStringLiteral("'x' is not a valid integer value."), &window.form);
    const vcl::TErrorBox untitled(QString(), box.Text(), &window.form);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    const int screen = box.screen()->availableGeometry().width();
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int wanted = QFontMetrics(vcl::CaptionFont()).horizontalAdvance(caption) + 2 * titleBar;
    const int outer = platformrects::outerRect(box).width();
    QVERIFY2(outer <= screen, qPrintable(QString::number(outer)));
    if (wanted < screen - titleBar) {
        QVERIFY2(box.width() >= std::max(wanted, untitled.width()),
                 qPrintable(QStringLiteral("%1 for %2").arg(box.width()).arg(wanted)));
    } else {
        QVERIFY2(outer >= screen - titleBar, qPrintable(QString::number(outer)));
    }
}

namespace {

const QString kTwoLines = QStringLiteral("first line\nsecond line");

// Drags the mouse over the message's first line, from its left end to beyond its right end.
void dragOverFirstLine(vcl::TErrorBox& box) {
    const QWidget* text = box.MessageText();
    const int middle = box.MessageText()->fontMetrics().height() / 2;
    const QPoint from = text->mapTo(&box, QPoint(0, middle));
    const QPoint to = text->mapTo(&box, QPoint(text->width() - 1, middle));
    QTest::mousePress(box.windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(box.windowHandle(), to);
    QTest::mouseRelease(box.windowHandle(), Qt::LeftButton, {}, to);
}

// Double-clicks the middle of the message's second word, "line".
void doubleClickSecondWord(vcl::TErrorBox& box) {
    const QWidget* text = box.MessageText();
    const QFontMetrics metrics = text->fontMetrics();
    const QPoint word(metrics.horizontalAdvance(QStringLiteral("first li")), metrics.height() / 2);
    QTest::mouseDClick(box.windowHandle(), Qt::LeftButton, {}, text->mapTo(&box, word));
}

// Presses the keys of `sequence` on the box, as the platform binds them.
void press(vcl::TErrorBox& box, QKeySequence::StandardKey sequence, int times = 1) {
    const QKeyCombination keys = QKeySequence(sequence)[0];
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(box.windowHandle(), keys.key(), keys.keyboardModifiers());
    }
}

using Selecting = std::function<void(vcl::TErrorBox&)>;

} // namespace

void ErrorBoxTest::errorBoxCopiesTheSelectionElseTheWholeMessage_data() {
    QTest::addColumn<Selecting>("selecting");
    QTest::addColumn<QString>("copied");
    QTest::newRow("nothing selected") << Selecting([](vcl::TErrorBox&) {}) << kTwoLines;
    QTest::newRow("the mouse over the first line")
        << Selecting(&dragOverFirstLine) << QStringLiteral("first line");
    QTest::newRow("Select All") << Selecting([](vcl::TErrorBox& box) {
        press(box, QKeySequence::SelectAll);
    }) << kTwoLines;
    QTest::newRow("Shift+Right twice")
        << Selecting([](vcl::TErrorBox& box) { press(box, QKeySequence::SelectNextChar, 2); })
        << QStringLiteral("fi");
    QTest::newRow("to the end of the line")
        << Selecting([](vcl::TErrorBox& box) { press(box, QKeySequence::SelectEndOfLine); })
        << QStringLiteral("first line");
    QTest::newRow("to the end, then back a character") << Selecting([](vcl::TErrorBox& box) {
        press(box, QKeySequence::SelectEndOfDocument);
        press(box, QKeySequence::SelectPreviousChar);
    }) << QStringLiteral("first line\nsecond lin");
    QTest::newRow("End, then Shift+Left") << Selecting([](vcl::TErrorBox& box) {
        press(box, QKeySequence::MoveToEndOfLine);
        press(box, QKeySequence::SelectPreviousChar);
    }) << QStringLiteral("e");
    QTest::newRow("Right twice, Home, then Shift+Right") << Selecting([](vcl::TErrorBox& box) {
        press(box, QKeySequence::MoveToNextChar, 2);
        press(box, QKeySequence::MoveToStartOfLine);
        press(box, QKeySequence::SelectNextChar);
    }) << QStringLiteral("f");
    QTest::newRow("Right, Down, then Shift+End") << Selecting([](vcl::TErrorBox& box) {
        press(box, QKeySequence::MoveToNextChar);
        press(box, QKeySequence::MoveToNextLine);
        press(box, QKeySequence::SelectEndOfLine);
    }) << QStringLiteral("econd line");
    QTest::newRow("Ctrl+End, Up, then Shift+Ctrl+End") << Selecting([](vcl::TErrorBox& box) {
        press(box, QKeySequence::MoveToEndOfDocument);
        press(box, QKeySequence::MoveToPreviousLine);
        press(box, QKeySequence::SelectEndOfDocument);
    }) << QStringLiteral("\nsecond line");
    QTest::newRow("Ctrl+Right, then Shift+Ctrl+Right") << Selecting([](vcl::TErrorBox& box) {
        press(box, QKeySequence::MoveToNextWord);
        press(box, QKeySequence::SelectNextWord);
    }) << QStringLiteral("line\n");
    QTest::newRow("a selection, Right, then Shift+Right") << Selecting([](vcl::TErrorBox& box) {
        press(box, QKeySequence::SelectNextChar, 2);
        press(box, QKeySequence::MoveToNextChar);
        press(box, QKeySequence::SelectNextChar);
    }) << QStringLiteral("r");
    QTest::newRow("a selection, Left, then Shift+Right") << Selecting([](vcl::TErrorBox& box) {
        press(box, QKeySequence::SelectEndOfLine);
        press(box, QKeySequence::MoveToPreviousChar);
        press(box, QKeySequence::SelectNextChar);
    }) << QStringLiteral("f");
    QTest::newRow("a double-click on a word")
        << Selecting(&doubleClickSecondWord) << QStringLiteral("line");
}

// Ctrl+C copies what the mouse or the keys selected, the whole message where nothing is, and
// OK keeps the focus throughout. The keys that move the caret move where the next selection
// starts.
void ErrorBoxTest::errorBoxCopiesTheSelectionElseTheWholeMessage() {
    QFETCH(Selecting, selecting);
    QFETCH(QString, copied);
    vcl::TErrorBox box(QStringLiteral("caption"), kTwoLines, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    const QWidget* ok = box.Buttons()->button(QDialogButtonBox::Ok);
    QGuiApplication::clipboard()->clear();

    selecting(box);
    QCOMPARE(QApplication::focusWidget(), ok);
    press(box, QKeySequence::Copy);

    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(box.isVisible());
}

void ErrorBoxTest::errorBoxClosesByItsKeysAfterASelection_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter") << Qt::Key_Return << int(QDialog::Accepted);
    QTest::newRow("keypad Enter") << Qt::Key_Enter << int(QDialog::Accepted);
    QTest::newRow("Space") << Qt::Key_Space << int(QDialog::Accepted);
    QTest::newRow("Escape") << Qt::Key_Escape << int(QDialog::Rejected);
}

void ErrorBoxTest::errorBoxClosesByItsKeysAfterASelection() {
    QFETCH(Qt::Key, key);
    QFETCH(int, result);
    vcl::TErrorBox box(QStringLiteral("caption"), kTwoLines, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    dragOverFirstLine(box);
    press(box, QKeySequence::SelectAll);

    QTest::keyClick(box.windowHandle(), key);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), result);
}

// The message's context menu offers Copy (of what is selected, else of everything, as Ctrl+C)
// and Select All; Escape closes the menu and leaves the box open, and OK keeps the focus.
void ErrorBoxTest::errorBoxMessageMenuCopiesAndSelectsAllAndEscapeClosesTheMenuOnly() {
    vcl::TErrorBox box(QStringLiteral("caption"), kTwoLines, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QWidget* text = const_cast<vcl::TMessageText*>(box.MessageText());
    const QWidget* ok = box.Buttons()->button(QDialogButtonBox::Ok);
    QGuiApplication::clipboard()->clear();

    const QMenu* menu = widgettesting::openContextMenu(text);
    QVERIFY(menu);
    for (const char* item : {"&Copy", "Select All"}) {
        const QAction* action = widgettesting::menuItem(menu, QString::fromLatin1(item));
        QVERIFY2(action && action->isEnabled(), item);
    }
    QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(box.isVisible());
    QCOMPARE(QApplication::focusWidget(), ok);

    dragOverFirstLine(box);
    widgettesting::chooseFromContextMenu(text, QStringLiteral("&Copy"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first line"));
    widgettesting::chooseFromContextMenu(text, QStringLiteral("Select All"));
    QCOMPARE(box.MessageText()->SelectedText(), kTwoLines);
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(box.isVisible());
}

QTEST_MAIN(ErrorBoxTest)
#include "errorbox_test.moc"
