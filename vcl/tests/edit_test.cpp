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

// TEdit: what goes into the field when a text is pasted.
class EditTest : public widgettesting::ApplicationFixture {
    Q_OBJECT

private slots:
    void editPastesTheFirstLineOnly_data();
    void editPastesTheFirstLineOnly();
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

QTEST_MAIN(EditTest)
#include "edit_test.moc"
