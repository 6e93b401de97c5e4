#include "ui/zelpa.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/tests/widgettesting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <cstddef>
#include <functional>
#include <vector>

// Amounts a person can paste or drop into the window, however unlikely: each must give either the
// right count or the error box quoting the text exactly and as plain text, and the window must
// count as usual afterwards.
class HostileInputTest : public widgettesting::ApplicationFixture {
    Q_OBJECT

private slots:
    void init() override;
    void cleanup() override;

    void pastedAmountGivesTheCountOrQuotesItExactly_data();
    void pastedAmountGivesTheCountOrQuotesItExactly();
    void pastedLinesLeaveTheFirstInTheField_data();
    void pastedLinesLeaveTheFirstInTheField();

private:
    void showAndRead(vcl::TErrorBox& box);
    void paste(const QString& text);
    void clickCount();

    // The error boxes, read while they were up.
    std::vector<widgettesting::ShownBox> m_boxes;
};

namespace {

constexpr qsizetype kMegabyte = 1 << 20;

const QString kNoError;
const QRegularExpression kElapsedTime(QStringLiteral("^\\d+:\\d+:\\d+:\\d+$"));

// `piece` repeated until the text is at least a megabyte long.
QString megabyteOf(const QString& piece) {
    return piece.repeated((kMegabyte + piece.size() - 1) / piece.size());
}

QString errorBoxText(const QString& amount) {
    return QLatin1Char('\'') + amount + QStringLiteral("' is not a valid integer value.");
}

// A way of putting a text into the amount field after what it holds.
using Putting = std::function<void(const QString&)>;

void pasteWithCtrlV(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
}

// Drops the text, copied from another program, after the field's text.
void dropAfterTheText(const QString& text) {
    const QPoint afterText(Form1->Edit1->width() - 4, Form1->Edit1->height() / 2);
    widgettesting::dropThroughWindow(Form1->Edit1, afterText, text, Qt::CopyAction);
}

} // namespace

void HostileInputTest::init() {
    ApplicationFixture::init();
    m_boxes.clear();
    m_application->ShowErrorBox = [this](vcl::TErrorBox& box) { showAndRead(box); };
    m_application->CreateForm(Form1);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void HostileInputTest::cleanup() {
    ApplicationFixture::cleanup();
    Form1 = nullptr;
}

// Shows the box as the default display would, without its modal loop, and reads it back.
void HostileInputTest::showAndRead(vcl::TErrorBox& box) {
    box.show();
    QCoreApplication::processEvents();
    m_boxes.push_back(widgettesting::readBox(box));
    box.close();
}

// Replaces the field's text through the clipboard and Ctrl+V, as a person pastes it.
void HostileInputTest::paste(const QString& text) {
    Form1->Edit1->clear();
    pasteWithCtrlV(text);
}

void HostileInputTest::clickCount() {
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
}

void HostileInputTest::pastedAmountGivesTheCountOrQuotesItExactly_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("count"); // empty: the error box

    QTest::newRow("a megabyte of digits") << megabyteOf(QStringLiteral("9")) << kNoError;
    QTest::newRow("a megabyte of letters") << megabyteOf(QStringLiteral("a")) << kNoError;
    QTest::newRow("a megabyte of zeros, then 1000")
        << megabyteOf(QStringLiteral("0")) + QStringLiteral("1000") << QStringLiteral("801451");
    QTest::newRow("thousands of zeros, then 100")
        << QStringLiteral("0").repeated(5000) + QStringLiteral("100") << QStringLiteral("292");
    QTest::newRow("hex with thousands of zeros")
        << QStringLiteral("$") + QStringLiteral("0").repeated(5000) + QStringLiteral("64")
        << QStringLiteral("292");
    QTest::newRow("a megabyte of spaces, then 100")
        << megabyteOf(QStringLiteral(" ")) + QStringLiteral("100") << QStringLiteral("292");
    QTest::newRow("a megabyte of spaces") << megabyteOf(QStringLiteral(" ")) << kNoError;
    QTest::newRow("a megabyte of HTML") << megabyteOf(QStringLiteral("<b>&amp;</b>")) << kNoError;

    QTest::newRow("tab before") << QStringLiteral("\t100") << kNoError;
    QTest::newRow("tab inside") << QStringLiteral("1\t00") << kNoError;
    QTest::newRow("NUL inside") << QStringLiteral("10") + QChar(u'\0') + QStringLiteral("0")
                                << kNoError;
    QTest::newRow("control characters") << QStringLiteral("\x01\x02\x1b[31m100\x7f") << kNoError;
    QTest::newRow("no-break space before") << QStringLiteral("\u00a0100") << kNoError;
    QTest::newRow("zero-width space inside") << QStringLiteral("1\u200b00") << kNoError;

    QTest::newRow("right-to-left mark before") << QStringLiteral("\u200f100") << kNoError;
    QTest::newRow("left-to-right mark after") << QStringLiteral("100\u200e") << kNoError;
    QTest::newRow("right-to-left override") << QStringLiteral("\u202e001") << kNoError;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0660\u0660") << kNoError;
    QTest::newRow("fullwidth digits") << QStringLiteral("\uff11\uff10\uff10") << kNoError;
    QTest::newRow("emoji") << QStringLiteral("\U0001F4B0100") << kNoError;
    QTest::newRow("emoji sequence")
        << QStringLiteral("\U0001F468\u200d\U0001F469\u200d\U0001F467") << kNoError;
    QTest::newRow("combining accent on a digit") << QStringLiteral("10\u03010") << kNoError;
    QTest::newRow("Czech text") << QStringLiteral("sto korun českých") << kNoError;

    QTest::newRow("HTML bold") << QStringLiteral("<b>100</b>") << kNoError;
    QTest::newRow("HTML image") << QStringLiteral("<img src=\"x.png\">") << kNoError;
    QTest::newRow("HTML entity") << QStringLiteral("&lt;100&gt;") << kNoError;
    QTest::newRow("ampersand mnemonic") << QStringLiteral("&100") << kNoError;
    QTest::newRow("ampersands") << QStringLiteral("1 && 0") << kNoError;

    QTest::newRow("lowest") << QStringLiteral("-2147483648") << QStringLiteral("0");
    QTest::newRow("below the lowest") << QStringLiteral("-2147483649") << kNoError;
    QTest::newRow("above the highest") << QStringLiteral("2147483648") << kNoError;
    QTest::newRow("hex lowest") << QStringLiteral("$80000000") << QStringLiteral("0");
    QTest::newRow("hex all ones") << QStringLiteral("$FFFFFFFF") << QStringLiteral("0");
    QTest::newRow("hex past 32 bits") << QStringLiteral("$100000000") << kNoError;
    QTest::newRow("minus zero") << QStringLiteral("-0") << QStringLiteral("1");
}

void HostileInputTest::pastedAmountGivesTheCountOrQuotesItExactly() {
    QFETCH(QString, amount);
    QFETCH(QString, count);

    paste(amount);
    QCOMPARE(Form1->Edit1->text().size(), amount.size());
    QCOMPARE(Form1->Edit1->text(), amount);
    clickCount();

    if (count.isEmpty()) {
        QCOMPARE(m_boxes.size(), std::size_t{1});
        const widgettesting::ShownBox& box = m_boxes.front();
        QCOMPARE(box.caption, QString::fromStdString(m_application->Title()));
        QCOMPARE(box.text, errorBoxText(amount));
        QCOMPARE(box.format, Qt::PlainText);
        QCOMPARE(box.laidOut, errorBoxText(amount));
        QCOMPARE(Form1->Label1->text(), QStringLiteral("0"));
        QCOMPARE(Form1->Label2->text(), QStringLiteral("pracuji..."));
        QCOMPARE(Form1->Edit1->text(), amount);
    } else {
        QVERIFY(m_boxes.empty());
        QCOMPARE(Form1->Label1->text(), count);
        QVERIFY(kElapsedTime.match(Form1->Label2->text()).hasMatch());
    }

    m_boxes.clear();
    paste(QStringLiteral("100"));
    clickCount();
    QVERIFY(m_boxes.empty());
    QCOMPARE(Form1->Label1->text(), QStringLiteral("292"));
    QVERIFY(kElapsedTime.match(Form1->Label2->text()).hasMatch());
}

void HostileInputTest::pastedLinesLeaveTheFirstInTheField_data() {
    QTest::addColumn<Putting>("putting");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("count"); // empty: the error box
    const Putting byCtrlV(&pasteWithCtrlV);
    const Putting byDrop(&dropAfterTheText);

    QTest::newRow("a spreadsheet cell, CR LF after")
        << byCtrlV << QString() << QStringLiteral("100\r\n") << QStringLiteral("100")
        << QStringLiteral("292");
    QTest::newRow("LF after") << byCtrlV << QString() << QStringLiteral("100\n")
                              << QStringLiteral("100") << QStringLiteral("292");
    QTest::newRow("CR after") << byCtrlV << QString() << QStringLiteral("100\r")
                              << QStringLiteral("100") << QStringLiteral("292");
    QTest::newRow("a column of cells")
        << byCtrlV << QString() << QStringLiteral("100\r\n200\r\n300\r\n") << QStringLiteral("100")
        << QStringLiteral("292");
    QTest::newRow("CR LF inside") << byCtrlV << QString() << QStringLiteral("10\r\n0")
                                  << QStringLiteral("10") << QStringLiteral("4");
    QTest::newRow("line separator inside") << byCtrlV << QString() << QStringLiteral("5\u20281")
                                           << QStringLiteral("5") << QStringLiteral("2");
    QTest::newRow("paragraph separator inside")
        << byCtrlV << QString() << QStringLiteral("5\u20291") << QStringLiteral("5")
        << QStringLiteral("2");
    QTest::newRow("after typed digits")
        << byCtrlV << QStringLiteral("5") << QStringLiteral("0\r\n9") << QStringLiteral("50")
        << QStringLiteral("50");
    QTest::newRow("letters, then a line")
        << byCtrlV << QString() << QStringLiteral("abc\n100") << QStringLiteral("abc") << kNoError;
    QTest::newRow("a line break first")
        << byCtrlV << QString() << QStringLiteral("\r\n100") << QString() << kNoError;
    QTest::newRow("a megabyte of lines")
        << byCtrlV << QString() << megabyteOf(QStringLiteral("7\r\n")) << QStringLiteral("7")
        << QStringLiteral("2");
    QTest::newRow("a dropped cell, CR LF after") << byDrop << QString() << QStringLiteral("250\r\n")
                                                 << QStringLiteral("250") << QStringLiteral("5126");
    QTest::newRow("a dropped column of cells")
        << byDrop << QString() << QStringLiteral("250\r\n100\r\n") << QStringLiteral("250")
        << QStringLiteral("5126");
    QTest::newRow("dropped after typed digits")
        << byDrop << QStringLiteral("5") << QStringLiteral("0\r\n9") << QStringLiteral("50")
        << QStringLiteral("50");
    QTest::newRow("dropped, a line break first")
        << byDrop << QString() << QStringLiteral("\r\n100") << QString() << kNoError;
}

// The field keeps the first line of what is pasted or dropped after what was typed, and the
// error box quotes exactly what the field then holds.
void HostileInputTest::pastedLinesLeaveTheFirstInTheField() {
    QFETCH(Putting, putting);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, field);
    QFETCH(QString, count);

    Form1->Edit1->clear();
    QTest::keyClicks(Form1->Edit1, typed);
    putting(pasted);
    QCOMPARE(Form1->Edit1->text(), field);
    clickCount();

    if (count.isEmpty()) {
        QCOMPARE(m_boxes.size(), std::size_t{1});
        QCOMPARE(m_boxes.front().text, errorBoxText(field));
    } else {
        QVERIFY(m_boxes.empty());
        QCOMPARE(Form1->Label1->text(), count);
    }
}

QTEST_MAIN(HostileInputTest)
#include "hostileinput_test.moc"
