#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/tests/widgettesting.h"

#include <QApplication>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using widgettesting::ScaledBy;
using widgettesting::TestForm;

// Where the style draws the indicator of `item`, within the item.
QRect indicatorOf(const QRadioButton& item) {
    QStyleOptionButton option;
    option.initFrom(&item);
    option.text = item.text();
    return item.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &item);
}

// The contrast of two colours as WCAG defines it, from 1 (the same) to 21 (black and white).
double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const auto [darker, lighter] = std::minmax({luminance(a), luminance(b)});
    return (lighter + 0.05) / (darker + 0.05);
}

// The weakest of the four sides of a ring in `image`: on each ray from the centre to the left,
// right, top and bottom edge, the pixel that stands out most against `window`.
double weakestSideOfTheRing(const QImage& image, const QColor& window) {
    const QPoint centre(image.width() / 2, image.height() / 2);
    double weakest = std::numeric_limits<double>::max();
    for (const QPoint step : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
        double strongest = 1;
        for (QPoint at = centre; image.rect().contains(at); at += step) {
            strongest = std::max(strongest, contrastRatio(image.pixelColor(at), window));
        }
        weakest = std::min(weakest, strongest);
    }
    return weakest;
}

// A dark scheme as Qt's KDE theme reads Breeze Dark: the edit fields' base darker still than the
// window.
QPalette breezeDarkPalette() {
    QPalette palette(QColor("#31363b"), QColor("#31363b"));
    palette.setColor(QPalette::Window, QColor("#31363b"));
    palette.setColor(QPalette::Base, QColor("#232629"));
    palette.setColor(QPalette::AlternateBase, QColor("#31363b"));
    palette.setColor(QPalette::Button, QColor("#31363b"));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText}) {
        palette.setColor(role, QColor("#fcfcfc"));
    }
    palette.setColor(QPalette::Highlight, QColor("#3daee9"));
    palette.setColor(QPalette::HighlightedText, QColor("#fcfcfc"));
    return palette;
}

} // namespace

// TRadioGroup: its items in one column, which of them it selects and how the keys move
// through them.
class RadioGroupTest : public widgettesting::ApplicationFixture {
    Q_OBJECT

private slots:
    void radioGroupStacksItsItemsInOneColumn_data();
    void radioGroupStacksItsItemsInOneColumn();
    void radioGroupSelectsOnlyItemsItHas_data();
    void radioGroupSelectsOnlyItemsItHas();
    void tabIntoRadioGroupLandsOnTheSelectedItem_data();
    void tabIntoRadioGroupLandsOnTheSelectedItem();
    void arrowKeysMoveTheSelectionAndTheTabStop();
    void unselectedItemsRingStandsOutAgainstTheWindow_data();
    void unselectedItemsRingStandsOutAgainstTheWindow();
};

void RadioGroupTest::radioGroupStacksItsItemsInOneColumn_data() {
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("groupSize");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<QRect>>("geometries");
    // Below the caption's line and inside the frame: 25 of the designed 41 pixels.
    QTest::newRow("designed 105x41") << 1.0 << QSize(105, 41) << -11 << QStringList{"a", "b"}
                                     << QList<QRect>{{8, 14, 95, 12}, {8, 26, 95, 12}};
#ifndef _WIN32
    QTest::newRow("designed, scaled by 1.5")
        << 1.5 << QSize(105, 41) << -11 << QStringList{"a", "b"}
        << QList<QRect>{{8, 14, 95, 12}, {8, 26, 95, 12}};
    QTest::newRow("designed, scaled by 2") << 2.0 << QSize(105, 41) << -11 << QStringList{"a", "b"}
                                           << QList<QRect>{{8, 14, 95, 12}, {8, 26, 95, 12}};
#endif
    QTest::newRow("taller 105x62") << 1.0 << QSize(105, 62) << -11 << QStringList{"a", "b"}
                                   << QList<QRect>{{8, 14, 95, 23}, {8, 37, 95, 23}};
    QTest::newRow("three in 120x55")
        << 1.0 << QSize(120, 55) << -11 << QStringList{"a", "b", "c"}
        << QList<QRect>{{8, 14, 110, 13}, {8, 27, 110, 13}, {8, 40, 110, 13}};
    QTest::newRow("too low for its items") << 1.0 << QSize(105, 30) << -11 << QStringList{"a", "b"}
                                           << QList<QRect>{{8, 14, 95, 12}, {8, 26, 95, 12}};
    QTest::newRow("too low for two 20 pixel lines")
        << 1.0 << QSize(105, 41) << -20 << QStringList{"a", "b"}
        << QList<QRect>{{8, 24, 95, 22}, {8, 46, 95, 22}};
    QTest::newRow("20 pixel font in 105x80")
        << 1.0 << QSize(105, 80) << -20 << QStringList{"a", "b"}
        << QList<QRect>{{8, 24, 95, 27}, {8, 51, 95, 27}};
}

void RadioGroupTest::radioGroupStacksItsItemsInOneColumn() {
    QFETCH(qreal, scale);
    QFETCH(QSize, groupSize);
    QFETCH(int, fontHeight);
    QFETCH(QStringList, items);
    QFETCH(QList<QRect>, geometries);
    const ScaledBy scaled(scale);
    TestForm window;
    window.show();
    QCOMPARE(window.form.devicePixelRatio(), scale);
    window.form.setProperty("FontHeight", fontHeight);
    window.group->resize(groupSize);
    window.group->setProperty("Items", items);

    const auto buttons = window.group->findChildren<QRadioButton*>();
    QCOMPARE(window.group->property("Items").toStringList(), items);
    QCOMPARE(buttons.size(), geometries.size());
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->text(), items[i]);
        QCOMPARE(buttons[i]->geometry(), geometries[i]);
        QVERIFY(buttons[i]->rect().contains(indicatorOf(*buttons[i])));
        QVERIFY(buttons[i]->height() >= buttons[i]->fontMetrics().height());
    }
}

void RadioGroupTest::radioGroupSelectsOnlyItemsItHas_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("selected");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2, past the last") << 2 << 1;
    QTest::newRow("-1") << -1 << 1;
}

void RadioGroupTest::radioGroupSelectsOnlyItemsItHas() {
    QFETCH(int, index);
    QFETCH(int, selected);
    TestForm window;
    QCOMPARE(window.group->ItemIndex(), -1);
    window.group->SetItemIndex(1);
    window.group->SetItemIndex(index);
    QCOMPARE(window.group->ItemIndex(), selected);
    QCOMPARE(window.group->property("ItemIndex").toInt(), selected);
}

void RadioGroupTest::tabIntoRadioGroupLandsOnTheSelectedItem_data() {
    QTest::addColumn<int>("selected");
    QTest::newRow("first selected") << 0;
    QTest::newRow("second selected") << 1;
}

void RadioGroupTest::tabIntoRadioGroupLandsOnTheSelectedItem() {
    QFETCH(int, selected);
    TestForm window;
    window.group->SetItemIndex(selected);
    window.show();
    const auto items = window.group->findChildren<QRadioButton*>();
    QWindow* handle = window.form.windowHandle();

    window.before->setFocus();
    QTest::keyClick(handle, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), items[selected]);
    QTest::keyClick(handle, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.after);
    QTest::keyClick(handle, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), items[selected]);
}

void RadioGroupTest::arrowKeysMoveTheSelectionAndTheTabStop() {
    TestForm window;
    window.group->SetItemIndex(1);
    window.show();
    const auto items = window.group->findChildren<QRadioButton*>();
    QWindow* handle = window.form.windowHandle();

    window.before->setFocus();
    QTest::keyClick(handle, Qt::Key_Tab);
    QTest::keyClick(handle, Qt::Key_Up);
    QCOMPARE(window.group->ItemIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), items[0]);

    window.before->setFocus();
    QTest::keyClick(handle, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), items[0]);
}

void RadioGroupTest::unselectedItemsRingStandsOutAgainstTheWindow_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light, the style's own") << QApplication::style()->standardPalette();
    QTest::newRow("Breeze Dark") << breezeDarkPalette();
}

// WCAG asks 3 : 1 of what shows a control's state; the ring is all that tells an unselected
// item from the group's background.
void RadioGroupTest::unselectedItemsRingStandsOutAgainstTheWindow() {
    QFETCH(QPalette, palette);
    TestForm window;
    window.form.setPalette(palette);
    window.group->SetItemIndex(1);
    window.show();
    const QRadioButton* unselected = window.group->findChildren<QRadioButton*>().front();
    const QRect indicator = indicatorOf(*unselected);

    const QImage drawn =
        window.form.grab({unselected->mapTo(&window.form, indicator.topLeft()), indicator.size()})
            .toImage();
    const double contrast = weakestSideOfTheRing(drawn, palette.color(QPalette::Window));
    QVERIFY2(contrast >= 3, qPrintable(QString("contrast %1 : 1").arg(contrast, 0, 'f', 2)));
}

QTEST_MAIN(RadioGroupTest)
#include "radiogroup_test.moc"
