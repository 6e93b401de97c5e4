#include "ui/zelpa.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/tests/platformrects.h"
#include "vcl/tests/widgettesting.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using widgettesting::chooseFromContextMenu;
using widgettesting::clickThroughWindow;
using widgettesting::dragAcross;

const QRegularExpression kElapsedTime(QStringLiteral("^\\d+:\\d{1,2}:\\d{1,2}:\\d{1,3}$"));

void typeInto(TForm1& form, const QString& text) {
    form.Edit1->setFocus();
    form.Edit1->clear();
    QTest::keyClicks(form.Edit1, text);
}

QString label(const vcl::TLabel* label) {
    return QString::fromStdString(label->Caption());
}

QString text(const vcl::TEdit* edit) {
    return QString::fromStdString(edit->Text());
}

QList<QRadioButton*> itemsOf(const TForm1& form) {
    return form.RadioGroup1->findChildren<QRadioButton*>();
}

// A call of a counter: which one, the amount it was given and how often the clock had been read
// by then.
struct CounterCall {
    QString counter;
    std::int64_t amount;
    std::size_t readingsBefore;

    bool operator==(const CounterCall&) const = default;
};

// What Label1 and Label2 showed when the clock was read.
using LabelsAtReading = std::pair<QString, QString>;

// Stand-ins for the counters and the clock that a window calls: each counter gives a count of
// its own, the clock gives the readings set, and everything they were asked is recorded. The
// window takes plain functions, so what they share lives here.
struct StandIns {
    static constexpr int kBruteForceCount = 11;
    static constexpr int kOptimizedCount = 22;

    const TForm1* form = nullptr;
    std::vector<std::int64_t> clock;
    std::vector<CounterCall> counterCalls;
    std::vector<LabelsAtReading> readings;
};

StandIns standIns;

coincount::Count recordCall(const char* counter, std::int64_t amount, coincount::Count count) {
    standIns.counterCalls.push_back({counter, amount, standIns.readings.size()});
    return count;
}

coincount::Count standInBruteForce(std::int64_t amount) {
    return recordCall("CountBruteForce", amount, StandIns::kBruteForceCount);
}

coincount::Count standInOptimized(std::int64_t amount) {
    return recordCall("CountOptimized", amount, StandIns::kOptimizedCount);
}

// The readings set, in turn; 0 once they have run out (the test then sees one too many).
std::int64_t standInTime() {
    const std::size_t reading = standIns.readings.size();
    standIns.readings.emplace_back(label(standIns.form->Label1), label(standIns.form->Label2));
    return reading < standIns.clock.size() ? standIns.clock[reading] : 0;
}

// Puts the stand-ins into `form`, its clock to give `clock`.
void putStandInsInto(TForm1& form, std::vector<std::int64_t> clock) {
    standIns = StandIns();
    standIns.form = &form;
    standIns.clock = std::move(clock);
    form.CountBruteForce = &standInBruteForce;
    form.CountOptimized = &standInOptimized;
    form.Time = &standInTime;
}

// Pixels of a window's drawing, in device pixels.
struct DrawnSpan {
    int first = 0;
    int last = -1;
};

// Whether two colours of a drawing differ enough to tell apart a frame's line: 10 % in WCAG's
// contrast. Fusion's shading just inside its frame does not; the frame's own lines do.
bool standsOut(const QColor& a, const QColor& b) {
    return widgettesting::contrastRatio(a, b) >= 1.1;
}

// The rows inside the frame of the group that `group` marks in `drawn`, along `column`: from the
// group's middle up and down for as long as the colour stays that of its inside.
DrawnSpan rowsInsideFrame(const QImage& drawn, const QRect& group, int column) {
    const QColor inside = drawn.pixelColor(column, group.center().y());
    DrawnSpan rows{group.center().y(), group.center().y()};
    while (rows.first > group.top() &&
           !standsOut(drawn.pixelColor(column, rows.first - 1), inside)) {
        --rows.first;
    }
    while (rows.last < group.bottom() &&
           !standsOut(drawn.pixelColor(column, rows.last + 1), inside)) {
        ++rows.last;
    }
    return rows;
}

// The size of the ink of `text` drawn whole in `font` at `scale`: what an item must show of it.
QSize inkOfWholeText(const QString& text, const QFont& font, qreal scale) {
    const QFontMetrics metrics(font);
    const QSize room(metrics.horizontalAdvance(text) + metrics.height(), 2 * metrics.height());
    QImage drawn((QSizeF(room) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(scale);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.drawText(QPoint(metrics.height() / 2, metrics.height()), text);
    }
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (qAlpha(drawn.pixel(x, y)) != 0) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink.size();
}

} // namespace

// The main window as a person uses it: what it shows at start, what the keys do and what a
// click on "Pocitej" shows, on the offscreen platform with one screen of 800 x 600.
class ZelpaTest : public widgettesting::ApplicationFixture {
    Q_OBJECT

private slots:
    void init() override;
    void cleanup() override;

    void startUpShowsTheWindowAsDesignedAndEndsWithZero();
    void controlStandsWhereDesigned_data();
    void controlStandsWhereDesigned();
    void methodItemsStandInOneColumn();
    void methodItemsShowWholeInEveryStyle_data();
    void methodItemsShowWholeInEveryStyle();
    void tabRunsFromEditToButtonToSelectedItemAndBack_data();
    void tabRunsFromEditToButtonToSelectedItemAndBack();
    void windowCallsTheCountersAndTheClockOfItsLayers();

    // Stand-ins first: with the methods swapped, the large counts of the third would not end.
    void clickRunsTheChosenCounterOnTheAmount_data();
    void clickRunsTheChosenCounterOnTheAmount();
    void clickTimesFromTheStatusTextToTheCountShown_data();
    void clickTimesFromTheStatusTextToTheCountShown();
    void clickShowsTheCountAndTheTime_data();
    void clickShowsTheCountAndTheTime();
    void keyOnTheWindow_data();
    void keyOnTheWindow();
    void pickingAMethodChangesOnlyTheSelection();
    void labelTextIsSelectableWithTheMouse_data();
    void labelTextIsSelectableWithTheMouse();
    void selectedCountAndTimeAreCopied_data();
    void selectedCountAndTimeAreCopied();
    void selectableLabelsLookAsBefore();

    void invalidAmountShowsTheErrorBoxAndLeavesTheCount_data();
    void invalidAmountShowsTheErrorBoxAndLeavesTheCount();
    void windowIsBlockedByTheErrorBoxAndUsableAfterIt();

private:
    void showWindow();
    void showCount();

    std::unique_ptr<TForm1> m_form;
    std::vector<std::pair<QString, QString>> m_errorBoxes;
};

void ZelpaTest::init() {
    ApplicationFixture::init();
    m_errorBoxes.clear();
    m_application->ShowErrorBox = [this](vcl::TErrorBox& box) {
        QCOMPARE(box.MessageText()->textFormat(), Qt::PlainText);
        m_errorBoxes.emplace_back(box.windowTitle(), box.Text());
    };
}

void ZelpaTest::cleanup() {
    m_form.reset();
    ApplicationFixture::cleanup();
    Form1 = nullptr;
}

void ZelpaTest::showWindow() {
    m_form = std::make_unique<TForm1>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void ZelpaTest::showCount() {
    showWindow();
    typeInto(*m_form, "1000");
    clickThroughWindow(m_form->Button1);
    QCOMPARE(label(m_form->Label1), "801451");
}

void ZelpaTest::startUpShowsTheWindowAsDesignedAndEndsWithZero() {
    QVERIFY(!Form1);
    bool checked = false;
    const widgettesting::Soon checkAndClose([&] {
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QCOMPARE(m_application->MainForm(), Form1);
        QCOMPARE(Form1->windowTitle(), "Zelpa");
        QCOMPARE(Form1->windowIconText(), "zelpa_test");
        QCOMPARE(platformrects::outerRect(*Form1), QRect(204, 249, 392, 102));
        QCOMPARE(Form1->size(), QSize(392, 102).shrunkBy(platformrects::frame(*Form1)));
        QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
        QCOMPARE(text(Form1->Edit1), "");
        QCOMPARE(Form1->RadioGroup1->ItemIndex(), 1);
        QCOMPARE(label(Form1->Label1), "0");
        QCOMPARE(label(Form1->Label2), "");
        for (const QScrollBar* bar : Form1->findChildren<QScrollBar*>()) {
            QVERIFY(!bar->isVisible());
        }
        checked = true;
        Form1->close();
    });
    QCOMPARE(m_application->RunEntry(ProgramEntry), 0);
    QVERIFY(checked);
}

void ZelpaTest::controlStandsWhereDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    // A label's width is that of its text in the window's font (one space when empty).
    QTest::newRow("Label1") << "Label1" << QRect(272, 28, -1, 13) << "0";
    QTest::newRow("Label2") << "Label2" << QRect(112, 48, -1, 13) << "";
    QTest::newRow("Label3") << "Label3" << QRect(8, 48, -1, 13) << "spočínáno za čas:";
    QTest::newRow("Label4") << "Label4" << QRect(272, 8, -1, 13) << "Možností:";
    QTest::newRow("Edit1") << "Edit1" << QRect(8, 16, 57, 21) << "";
    QTest::newRow("Button1") << "Button1" << QRect(184, 14, 75, 25) << "Pocitej";
    QTest::newRow("RadioGroup1") << "RadioGroup1" << QRect(72, 6, 105, 41) << "Možnosti výpočtu";
}

void ZelpaTest::controlStandsWhereDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    showWindow();
    auto* control = m_form->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control);
    const char* property = qobject_cast<vcl::TEdit*>(control) ? "Text" : "Caption";
    QCOMPARE(control->property(property).toString(), text);
    if (qobject_cast<vcl::TLabel*>(control)) {
        geometry.setWidth(control->fontMetrics().horizontalAdvance(text.isEmpty() ? " " : text));
    }
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().pixelSize(), 11);
}

void ZelpaTest::methodItemsStandInOneColumn() {
    showWindow();
    const QList<QRadioButton*> items = itemsOf(*m_form);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->text(), "hrubá sílá");
    QCOMPARE(items[0]->geometry(), QRect(8, 14, 95, 12));
    QCOMPARE(items[1]->text(), "optimalizace");
    QCOMPARE(items[1]->geometry(), QRect(8, 26, 95, 12));
    QVERIFY(items[1]->isChecked());
}

void ZelpaTest::methodItemsShowWholeInEveryStyle_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<qreal>("scale");
    for (const QString& style : QStyleFactory::keys()) {
        for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
            QTest::addRow("%s, scaled by %g", qPrintable(style), scale) << style << scale;
        }
    }
}

// On a grab of the window: each item's indicator and text inside the group's frame, the
// indicator a whole circle, the text as high and as wide as its characters' ink.
void ZelpaTest::methodItemsShowWholeInEveryStyle() {
    QFETCH(QString, style);
    QFETCH(qreal, scale);
    QApplication::setStyle(QStyleFactory::create(style));
    const widgettesting::ScaledBy scaled(scale);
    showWindow();
    const QImage drawn = m_form->grab().toImage();
    const QRect group = widgettesting::inDevicePixels(m_form->RadioGroup1->geometry(), scale);
    // Beyond the caption's and the items' text, within the frame.
    const int column = group.right() - static_cast<int>(6 * scale);
    const DrawnSpan inside = rowsInsideFrame(drawn, group, column);

    for (const QRadioButton* item : itemsOf(*m_form)) {
        const QRect place =
            widgettesting::inDevicePixels(item->geometry(), scale).translated(group.topLeft());
        const widgettesting::ItemInk ink = widgettesting::inkOfItem(drawn, place, column);
        const QSize text = inkOfWholeText(item->text(), item->font(), scale);
        const QString seen =
            QString("%1: indicator %2,%3 %4x%5, text %6,%7 %8x%9, inside rows %10-%11")
                .arg(item->text())
                .arg(ink.indicator.x())
                .arg(ink.indicator.y())
                .arg(ink.indicator.width())
                .arg(ink.indicator.height())
                .arg(ink.text.x())
                .arg(ink.text.y())
                .arg(ink.text.width())
                .arg(ink.text.height())
                .arg(inside.first)
                .arg(inside.last) +
            QString(", whole text %1x%2").arg(text.width()).arg(text.height());
        for (const QRect& part : {ink.indicator, ink.text}) {
            QVERIFY2(part.top() >= inside.first && part.bottom() <= inside.last, qPrintable(seen));
        }
        QVERIFY2(std::abs(ink.indicator.width() - ink.indicator.height()) <= 1, qPrintable(seen));
        // Scaled, the characters are drawn at another size, whose ink may reach a pixel further
        // than their ink at the window's own size, by which the item places its text.
        const int scaledInk = static_cast<int>(std::ceil(scale)) - 1;
        QVERIFY2(ink.text.height() >= text.height() - scaledInk, qPrintable(seen));
        QVERIFY2(ink.text.width() >= text.width() - scaledInk, qPrintable(seen));
    }
}

void ZelpaTest::tabRunsFromEditToButtonToSelectedItemAndBack_data() {
    QTest::addColumn<int>("selected");
    QTest::newRow("optimalizace selected") << 1;
    QTest::newRow("hrubá sílá selected") << 0;
}

void ZelpaTest::tabRunsFromEditToButtonToSelectedItemAndBack() {
    QFETCH(int, selected);
    showWindow();
    m_form->RadioGroup1->SetItemIndex(selected);
    QWindow* window = m_form->windowHandle();
    const QList<const QWidget*> expected{m_form->Button1, itemsOf(*m_form)[selected],
                                         m_form->Edit1};

    QCOMPARE(QApplication::focusWidget(), m_form->Edit1);
    for (const QWidget* next : expected) {
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void ZelpaTest::clickShowsTheCountAndTheTime_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("count");
    QTest::newRow("hrubá sílá, 100") << 0 << "100"
                                     << "292";
    QTest::newRow("optimalizace, 100") << 1 << "100"
                                       << "292";
    QTest::newRow("hrubá sílá, 7490") << 0 << "7490"
                                      << "2151817950";
    QTest::newRow("optimalizace, 7490") << 1 << "7490"
                                        << "2151817950";
    QTest::newRow("optimalizace, 10000") << 1 << "10000"
                                         << "6794128501";
    // The first count past 2^63 - 1, and one past 2^64.
    QTest::newRow("optimalizace, 1928570") << 1 << "1928570"
                                           << "9223444809901053312";
    QTest::newRow("optimalizace, 3000000") << 1 << "3000000"
                                           << "54003420071400550001";
    QTest::newRow("optimalizace, '  +0100'") << 1 << "  +0100"
                                             << "292";
    QTest::newRow("hrubá sílá, $64") << 0 << "$64"
                                     << "292";
    QTest::newRow("optimalizace, -50") << 1 << "-50"
                                       << "0";
}

void ZelpaTest::clickShowsTheCountAndTheTime() {
    QFETCH(int, method);
    QFETCH(QString, amount);
    QFETCH(QString, count);
    showWindow();
    clickThroughWindow(itemsOf(*m_form)[method]);
    typeInto(*m_form, amount);
    clickThroughWindow(m_form->Button1);

    QVERIFY(m_errorBoxes.empty());
    QCOMPARE(label(m_form->Label1), count);
    QVERIFY2(kElapsedTime.match(label(m_form->Label2)).hasMatch(),
             qPrintable(label(m_form->Label2)));
    for (const vcl::TLabel* shown : {m_form->Label1, m_form->Label2}) {
        QCOMPARE(shown->width(), shown->fontMetrics().horizontalAdvance(shown->text()));
    }
    QCOMPARE(m_form->Label1->x(), 272);
    QCOMPARE(m_form->Label2->x(), 112);
}

// The click tests put stand-ins in; what a window calls unless told otherwise is checked here.
void ZelpaTest::windowCallsTheCountersAndTheClockOfItsLayers() {
    const TForm1 form;
    QVERIFY(form.CountBruteForce == &coincount::CountBruteForce);
    QVERIFY(form.CountOptimized == &coincount::CountOptimized);
    QVERIFY(form.Time == &rtl::Time);
}

void ZelpaTest::clickRunsTheChosenCounterOnTheAmount_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<qint64>("given");
    QTest::addColumn<QString>("count");
    const QString bruteForce = QString::number(StandIns::kBruteForceCount);
    const QString optimized = QString::number(StandIns::kOptimizedCount);
    QTest::newRow("hrubá sílá, 100") << 0 << "100"
                                     << "CountBruteForce" << qint64{100} << bruteForce;
    QTest::newRow("optimalizace, 100") << 1 << "100"
                                       << "CountOptimized" << qint64{100} << optimized;
    QTest::newRow("hrubá sílá, the largest amount")
        << 0 << "2147483647"
        << "CountBruteForce" << qint64{2147483647} << bruteForce;
    QTest::newRow("optimalizace, the largest amount")
        << 1 << "2147483647"
        << "CountOptimized" << qint64{2147483647} << optimized;
    QTest::newRow("optimalizace, the smallest amount")
        << 1 << "-2147483648"
        << "CountOptimized" << qint64{-2147483648} << optimized;
    QTest::newRow("hrubá sílá, $FFFFFFFF") << 0 << "$FFFFFFFF"
                                           << "CountBruteForce" << qint64{-1} << bruteForce;
}

void ZelpaTest::clickRunsTheChosenCounterOnTheAmount() {
    QFETCH(int, method);
    QFETCH(QString, amount);
    QFETCH(QString, counter);
    QFETCH(qint64, given);
    QFETCH(QString, count);
    showWindow();
    putStandInsInto(*m_form, {1000, 1000});
    clickThroughWindow(itemsOf(*m_form)[method]);
    typeInto(*m_form, amount);
    clickThroughWindow(m_form->Button1);

    QVERIFY(m_errorBoxes.empty());
    const std::vector<CounterCall> expected{{counter, given, 1}};
    QCOMPARE(standIns.counterCalls, expected);
    QCOMPARE(label(m_form->Label1), count);
}

void ZelpaTest::clickTimesFromTheStatusTextToTheCountShown_data() {
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QString>("time");
    QTest::newRow("no time") << qint64{5000} << qint64{5000} << "0:0:0:0";
    QTest::newRow("1.005 s") << qint64{5000} << qint64{6005} << "0:0:1:5";
    QTest::newRow("1 min 2.034 s") << qint64{0} << qint64{62'034} << "0:1:2:34";
    QTest::newRow("1 h 2 min 3.004 s") << qint64{1000} << qint64{3'724'004} << "1:2:3:4";
    QTest::newRow("25 h 1 min 1.001 s") << qint64{86'000'000} << qint64{176'061'001} << "25:1:1:1";
}

// The clock is read once the status text shows and again once the count shows, the count
// between the two readings, and the time shown is the span between them.
void ZelpaTest::clickTimesFromTheStatusTextToTheCountShown() {
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(QString, time);
    showWindow();
    putStandInsInto(*m_form, {start, end});
    typeInto(*m_form, "100");
    clickThroughWindow(m_form->Button1);

    const QString count = QString::number(StandIns::kOptimizedCount);
    const std::vector<LabelsAtReading> readings{{"0", "pracuji..."}, {count, "pracuji..."}};
    QCOMPARE(standIns.readings, readings);
    const std::vector<CounterCall> calls{{"CountOptimized", 100, 1}};
    QCOMPARE(standIns.counterCalls, calls);
    QCOMPARE(label(m_form->Label2), time);
}

void ZelpaTest::keyOnTheWindow_data() {
    QTest::addColumn<bool>("onButton");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("counts");
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers keypad(Qt::KeypadModifier);
    QTest::newRow("Enter in Edit1") << false << Qt::Key_Return << none << false;
    QTest::newRow("keypad Enter in Edit1") << false << Qt::Key_Enter << keypad << false;
    QTest::newRow("Escape in Edit1") << false << Qt::Key_Escape << none << false;
    QTest::newRow("Enter on Button1") << true << Qt::Key_Return << none << true;
    QTest::newRow("keypad Enter on Button1") << true << Qt::Key_Enter << keypad << true;
    QTest::newRow("Space on Button1") << true << Qt::Key_Space << none << true;
    QTest::newRow("Escape on Button1") << true << Qt::Key_Escape << none << false;
}

void ZelpaTest::keyOnTheWindow() {
    QFETCH(bool, onButton);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, counts);
    showWindow();
    typeInto(*m_form, "100");
    if (onButton) {
        m_form->Button1->setFocus();
    }
    QTest::keyClick(m_form->windowHandle(), key, modifiers);

    QCOMPARE(label(m_form->Label1), counts ? "292" : "0");
    QCOMPARE(label(m_form->Label2).isEmpty(), !counts);
    QVERIFY(m_form->isVisible());
    QCOMPARE(text(m_form->Edit1), "100");
}

void ZelpaTest::pickingAMethodChangesOnlyTheSelection() {
    showWindow();
    clickThroughWindow(itemsOf(*m_form)[0]);
    QCOMPARE(m_form->RadioGroup1->ItemIndex(), 0);
    QCOMPARE(label(m_form->Label1), "0");
    QCOMPARE(label(m_form->Label2), "");
    QVERIFY(m_errorBoxes.empty());
}

void ZelpaTest::labelTextIsSelectableWithTheMouse_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("selectable");
    QTest::newRow("Label1, the count") << "Label1" << true;
    QTest::newRow("Label2, the time") << "Label2" << true;
    QTest::newRow("Label3, a fixed caption") << "Label3" << false;
    QTest::newRow("Label4, a fixed caption") << "Label4" << false;
}

void ZelpaTest::labelTextIsSelectableWithTheMouse() {
    QFETCH(QString, name);
    QFETCH(bool, selectable);
    showCount();
    auto* shown = m_form->findChild<vcl::TLabel*>(name);
    QVERIFY(shown);
    dragAcross(shown);

    QCOMPARE(shown->selectedText(), selectable ? shown->text() : QString());
    const QWidget* focused = selectable ? static_cast<QWidget*>(shown) : m_form->Button1;
    QCOMPARE(QApplication::focusWidget(), focused);
}

void ZelpaTest::selectedCountAndTimeAreCopied_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Label1 with Ctrl+C") << "Label1" << false;
    QTest::newRow("Label1 with the menu's Copy") << "Label1" << true;
    QTest::newRow("Label2 with Ctrl+C") << "Label2" << false;
    QTest::newRow("Label2 with the menu's Copy") << "Label2" << true;
}

void ZelpaTest::selectedCountAndTimeAreCopied() {
    QFETCH(QString, name);
    QFETCH(bool, byMenu);
    showCount();
    auto* shown = m_form->findChild<vcl::TLabel*>(name);
    QGuiApplication::clipboard()->setText("before");
    dragAcross(shown);
    if (byMenu) {
        chooseFromContextMenu(shown, "&Copy");
    } else {
        QTest::keyClick(m_form->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), shown->text());
}

// Selecting a label's text must not move or redraw anything until text is selected.
void ZelpaTest::selectableLabelsLookAsBefore() {
    showCount();
    for (vcl::TLabel* shown : {m_form->Label1, m_form->Label2}) {
        const QImage selectable = shown->grab().toImage();
        const QSize size = shown->size();
        shown->setTextInteractionFlags(Qt::NoTextInteraction);
        QCOMPARE(shown->grab().toImage(), selectable);
        QCOMPARE(shown->size(), size);
    }
}

void ZelpaTest::invalidAmountShowsTheErrorBoxAndLeavesTheCount_data() {
    QTest::addColumn<QString>("amount");
    QTest::newRow("empty") << "";
    QTest::newRow("abc") << "abc";
    QTest::newRow("1.0") << "1.0";
    QTest::newRow("<b>x</b>") << "<b>x</b>";
    QTest::newRow("'100 '") << "100 ";
    QTest::newRow("2147483648") << "2147483648";
}

void ZelpaTest::invalidAmountShowsTheErrorBoxAndLeavesTheCount() {
    QFETCH(QString, amount);
    showWindow();
    typeInto(*m_form, "100");
    clickThroughWindow(m_form->Button1);
    typeInto(*m_form, amount);
    clickThroughWindow(m_form->Button1);

    QCOMPARE(m_errorBoxes.size(), 1U);
    QCOMPARE(m_errorBoxes.front().first, "zelpa_test");
    QCOMPARE(m_errorBoxes.front().second, "'" + amount + "' is not a valid integer value.");
    QCOMPARE(label(m_form->Label1), "292");
    QCOMPARE(label(m_form->Label2), "pracuji...");
}

void ZelpaTest::windowIsBlockedByTheErrorBoxAndUsableAfterIt() {
    const widgettesting::WhenBoxOpens tryWindowThenOk([this](vcl::TErrorBox* box) {
        QTest::keyClick(m_form->windowHandle(), Qt::Key_7);
        clickThroughWindow(m_form->Button1);
        m_errorBoxes.emplace_back(box->windowTitle(), box->Text());
        clickThroughWindow(box->Buttons()->button(QDialogButtonBox::Ok));
    });
    m_application->ShowErrorBox = [](vcl::TErrorBox& box) { box.exec(); };
    showWindow();
    clickThroughWindow(m_form->Button1);

    QCOMPARE(m_errorBoxes.size(), 1U);
    QCOMPARE(text(m_form->Edit1), "");
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCOMPARE(QApplication::focusWidget(), m_form->Button1);

    typeInto(*m_form, "100");
    clickThroughWindow(m_form->Button1);
    QCOMPARE(m_errorBoxes.size(), 1U);
    QCOMPARE(label(m_form->Label1), "292");
}

QTEST_MAIN(ZelpaTest)
#include "zelpa_test.moc"
