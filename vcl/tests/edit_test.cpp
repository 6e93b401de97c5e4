#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/tests/widgettesting.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QTest>
#include <functional>

namespace {

using widgettesting::TestForm;

} // namespace

// TEdit: what goes into the field when a text is pasted or dropped.
class EditTest : public widgettesting::ApplicationFixture {
    Q_OBJECT

private slots:
    void editPastesTheFirstLineOnly_data();
    void editPastesTheFirstLineOnly();
    void editTakesTheFirstLineOfADrop_data();
    void editTakesTheFirstLineOfADrop();
};

namespace {

using Pasting = std::function<void(vcl::TEdit&)>;

} // namespace

void EditTest::editPastesTheFirstLineOnly_data() {
    QTest::addColumn<Pasting>("pasting");
    QTest::newRow("Paste keys") << Pasting([](vcl::TEdit& edit) {
        const QKeyCombination keys = QKeySequence(QKeySequence::Paste)[0];
        QTest::keyClick(&edit, keys.key(), keys.keyboardModifiers());
    });
    QTest::newRow("Shift+Insert") << Pasting(
        [](vcl::TEdit& edit) { QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier); });
    QTest::newRow("the context menu's Paste") << Pasting([](vcl::TEdit& edit) {
        widgettesting::chooseFromContextMenu(&edit, QStringLiteral("&Paste"));
    });
}

// What the clipboard holds goes in at the cursor up to its first line break; what the field
// held around the cursor stays.
void EditTest::editPastesTheFirstLineOnly() {
    QFETCH(Pasting, pasting);
    TestForm window;
    window.show();
    window.before->setText(QStringLiteral("1|5"));
    window.before->setFocus();
    window.before->setCursorPosition(1);
    window.before->cursorForward(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("00\r\n9\r\n"));

    pasting(*window.before);

    QCOMPARE(window.before->text(), QStringLiteral("1005"));
    QCOMPARE(window.before->cursorPosition(), 3);
}

void EditTest::editTakesTheFirstLineOfADrop_data() {
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Qt::DropAction>("taken");
    const Qt::DropActions copyOrMove = Qt::CopyAction | Qt::MoveAction;
    const Qt::KeyboardModifiers none;
    QTest::newRow("a spreadsheet cell, CR LF after")
        << "00\r\n"
        << copyOrMove << none << "1500" << Qt::CopyAction;
    QTest::newRow("LF inside") << "00\n9" << copyOrMove << none << "1500" << Qt::CopyAction;
    QTest::newRow("line separator inside")
        << "00\u20289" << copyOrMove << none << "1500" << Qt::CopyAction;
    QTest::newRow("one line, moved")
        << "00" << copyOrMove << Qt::KeyboardModifiers(Qt::ShiftModifier) << "1500"
        << Qt::MoveAction;
    QTest::newRow("lines, moved: copied")
        << "00\r\n9" << copyOrMove << Qt::KeyboardModifiers(Qt::ShiftModifier) << "1500"
        << Qt::CopyAction;
    QTest::newRow("lines that may only move")
        << "00\r\n9" << Qt::DropActions(Qt::MoveAction) << none << "15" << Qt::IgnoreAction;
    QTest::newRow("a line break first")
        << "\r\n00" << copyOrMove << none << "15" << Qt::IgnoreAction;
}

// A text dropped after the field's text, its cursor at the start, goes in where it is dropped up
// to its first line break, copied where the field leaves some of it, so that its source keeps
// it whole; a drop that would add nothing is refused, and the field says so while the text is
// over it.
void EditTest::editTakesTheFirstLineOfADrop() {
    QFETCH(QString, dropped);
    QFETCH(Qt::DropActions, offered);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, field);
    QFETCH(Qt::DropAction, taken);
    TestForm window;
    window.show();
    window.before->setText(QStringLiteral("15"));
    window.before->setCursorPosition(0);
    const QPoint afterText(window.before->width() - 4, window.before->height() / 2);

    const widgettesting::DropAnswers answers =
        widgettesting::dropThroughWindow(window.before, afterText, dropped, offered, modifiers);
    QCOMPARE(answers.whileOver, taken);
    QCOMPARE(answers.dropped, taken);
    QCOMPARE(window.before->text(), field);
}

QTEST_MAIN(EditTest)
#include "edit_test.moc"
