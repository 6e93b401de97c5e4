#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/tests/widgettesting.h"

#include <QApplication>
#include <QFileInfo>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#ifndef _WIN32
#include <private/qgenericunixthemes_p.h>
#include <qpa/qplatformtheme.h>
#endif

namespace {

using widgettesting::contrastRatio;
using widgettesting::ScaledBy;
using widgettesting::TestForm;

// The weakest of the four sides of a ring in `image`: on each ray from the centre to the left,
// right, top and bottom edge, the pixel that stands out most against `against`.
double weakestSideOfTheRing(const QImage& image, const QColor& against) {
    const QPoint centre(image.width() / 2, image.height() / 2);
    double weakest = std::numeric_limits<double>::max();
    for (const QPoint step : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
        double strongest = 1;
        for (QPoint at = centre; image.rect().contains(at); at += step) {
            strongest = std::max(strongest, contrastRatio(image.pixelColor(at), against));
        }
        weakest = std::min(weakest, strongest);
    }
    return weakest;
}

// The palette of the KDE colour scheme Breeze Dark (breeze-dark/kdeglobals), as Qt reads a KDE
// desktop's scheme; Qt for Windows has no KDE theme, and there the scheme's colours are put into
// a palette by their roles.
QPalette breezeDarkPalette() {
    const QString folder = QFileInfo(QFINDTESTDATA("breeze-dark/kdeglobals")).path();
#ifdef _WIN32
    QSettings scheme(folder + "/kdeglobals", QSettings::IniFormat);
    const auto colour = [&scheme](const char* key) {
        const QStringList rgb = scheme.value(QLatin1String(key)).toStringList();
        return QColor(rgb.value(0).toInt(), rgb.value(1).toInt(), rgb.value(2).toInt());
    };
    QPalette palette(colour("Colors:Button/BackgroundNormal"),
                     colour("Colors:Window/BackgroundNormal"));
    palette.setColor(QPalette::WindowText, colour("Colors:Window/ForegroundNormal"));
    palette.setColor(QPalette::ButtonText, colour("Colors:Button/ForegroundNormal"));
    palette.setColor(QPalette::Base, colour("Colors:View/BackgroundNormal"));
    palette.setColor(QPalette::Text, colour("Colors:View/ForegroundNormal"));
    palette.setColor(QPalette::Highlight, colour("Colors:Selection/BackgroundNormal"));
    palette.setColor(QPalette::HighlightedText, colour("Colors:Selection/ForegroundNormal"));
    return palette;
#else
    qputenv("KDE_SESSION_VERSION", "5");
    qputenv("XDG_CONFIG_HOME", folder.toUtf8());
    qputenv("XDG_CONFIG_DIRS", folder.toUtf8());
    const std::unique_ptr<QPlatformTheme> kde(QGenericUnixTheme::createUnixTheme("kde"));
    return *kde->palette(QPlatformTheme::SystemPalette);
#endif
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
    // No item lower than the ink of its text ("b": 8 pixels high at 11, 15 at 20).
    QTest::newRow("too low for its items") << 1.0 << QSize(105, 30) << -11 << QStringList{"a", "b"}
                                           << QList<QRect>{{8, 14, 95, 8}, {8, 22, 95, 8}};
    QTest::newRow("too low for two 20 pixel lines")
        << 1.0 << QSize(105, 41) << -20 << QStringList{"a", "b"}
        << QList<QRect>{{8, 24, 95, 15}, {8, 39, 95, 15}};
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
        QVERIFY(buttons[i]->height() >=
                buttons[i]->fontMetrics().tightBoundingRect(items[i]).height());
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
    QTest::addColumn<QString>("style");
    QTest::addColumn<QPalette>("palette");
    for (const QString& style : QStyleFactory::keys()) {
        const std::unique_ptr<QStyle> made(QStyleFactory::create(style));
        QTest::addRow("%s, light, the style's own", qPrintable(style))
            << style << made->standardPalette();
        // The Windows Vista style draws its indicators from the system's theme, white whatever
        // the palette: a dark palette is none of its.
        if (style != QLatin1String("windowsvista")) {
            QTest::addRow("%s, Breeze Dark", qPrintable(style)) << style << breezeDarkPalette();
        }
    }
}

// WCAG asks 3 : 1 of what shows a control's state; the ring is all that tells an unselected
// item from the group's background, and its inside from the ring.
void RadioGroupTest::unselectedItemsRingStandsOutAgainstTheWindow() {
    QFETCH(QString, style);
    QFETCH(QPalette, palette);
    QApplication::setStyle(QStyleFactory::create(style));
    TestForm window;
    window.form.setPalette(palette);
    window.group->SetItemIndex(1);
    window.show();
    const QRadioButton* unselected = window.group->findChildren<QRadioButton*>().front();
    const QRect place(unselected->mapTo(&window.form, QPoint()), unselected->size());
    const QImage drawn = window.form.grab().toImage();
    const QRect indicator = widgettesting::inkOfItem(drawn, place, place.right() + 1).indicator;

    const QImage ring = drawn.copy(indicator);
    const QColor fill = ring.pixelColor(ring.rect().center());
    const double outside = weakestSideOfTheRing(ring, palette.color(QPalette::Window));
    const double inside = weakestSideOfTheRing(ring, fill);
    const QString seen = QString("against the window %1 : 1, against its fill %2 %3 : 1")
                             .arg(outside, 0, 'f', 2)
                             .arg(fill.name())
                             .arg(inside, 0, 'f', 2);
    qInfo("%s", qPrintable(seen));
    QVERIFY2(outside >= 3 && inside >= 3, qPrintable(seen));
}

QTEST_MAIN(RadioGroupTest)
#include "radiogroup_test.moc"
