#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/tests/widgettesting.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTest>

namespace {

using widgettesting::TestForm;

} // namespace

// TLabel: its size, its font, its context menu and what screen readers see of it.
class LabelTest : public widgettesting::ApplicationFixture {
    Q_OBJECT

private slots:
    void labelSizesItselfToItsCaptionWithItsLeftEdgeFixed_data();
    void labelSizesItselfToItsCaptionWithItsLeftEdgeFixed();
    void labelFollowsAFontChange();
    void selectableLabelOffersCopyAndSelectAll();
    void labelIsNamedByItsCaptionAndLabelledByTheLabelWhoseBuddyItIs();
};

void LabelTest::labelSizesItselfToItsCaptionWithItsLeftEdgeFixed_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("measured");
    QTest::newRow("empty") << ""
                           << " ";
    QTest::newRow("0") << "0"
                       << "0";
    QTest::newRow("long count") << "6794128501234567890123"
                                << "6794128501234567890123";
    QTest::newRow("diacritics") << "Možností:"
                                << "Možností:";
    QTest::newRow("markup stays text") << "<b>x</b>"
                                       << "<b>x</b>";
}

void LabelTest::labelSizesItselfToItsCaptionWithItsLeftEdgeFixed() {
    QFETCH(QString, caption);
    QFETCH(QString, measured);
    TestForm window;
    window.label->SetCaption("a wide caption to shrink from");
    window.label->SetCaption(caption.toStdString());

    QCOMPARE(window.label->geometry(),
             QRect(8, 60, window.label->fontMetrics().horizontalAdvance(measured), 13));
    QCOMPARE(QString::fromStdString(window.label->Caption()), caption);
    QCOMPARE(window.label->textFormat(), Qt::PlainText);
}

void LabelTest::labelFollowsAFontChange() {
    TestForm window;
    window.label->SetCaption("12345");
    QFont larger = window.form.font();
    larger.setPixelSize(30);
    window.form.setFont(larger);
    QCOMPARE(window.label->size(),
             QSize(QFontMetrics(larger).horizontalAdvance("12345"), vcl::TextHeight(larger)));
    QVERIFY(window.label->height() > 30);
}

void LabelTest::selectableLabelOffersCopyAndSelectAll() {
    TestForm window;
    window.label->SetCaption("6794128501");
    window.show();
    QVERIFY(!widgettesting::openContextMenu(window.label));

    window.label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QMenu* menu = widgettesting::openContextMenu(window.label);
    QVERIFY(menu);
    const QAction* copy = widgettesting::menuItem(menu, "&Copy");
    QVERIFY(copy);
    QCOMPARE(copy->text(), "&Copy\t" + QKeySequence(QKeySequence::Copy).toString());
    QVERIFY(!copy->isEnabled());
    menu->close();

    QGuiApplication::clipboard()->clear();
    widgettesting::chooseFromContextMenu(window.label, "Select All");
    QCOMPARE(window.label->selectedText(), "6794128501");
    widgettesting::chooseFromContextMenu(window.label, "&Copy");
    QCOMPARE(QGuiApplication::clipboard()->text(), "6794128501");
}

void LabelTest::labelIsNamedByItsCaptionAndLabelledByTheLabelWhoseBuddyItIs() {
    TestForm window;
    auto* caption = new vcl::TLabel(&window.form);
    caption->SetCaption("Možností:");
    caption->setBuddy(window.label);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(window.label);
    QAccessibleInterface* captionShown = QAccessible::queryAccessibleInterface(caption);

    QCOMPARE(shown->role(), QAccessible::StaticText);
    QCOMPARE(shown->text(QAccessible::Name), "");
    window.label->SetCaption("801451");
    QCOMPARE(shown->text(QAccessible::Name), "801451");
    const auto labelledBy = shown->relations(QAccessible::Label);
    QCOMPARE(labelledBy.size(), 1);
    QCOMPARE(labelledBy.front().first, captionShown);
    const auto labelFor = captionShown->relations(QAccessible::Labelled);
    QCOMPARE(labelFor.size(), 1);
    QCOMPARE(labelFor.front().first, shown);
}

QTEST_MAIN(LabelTest)
#include "label_test.moc"
