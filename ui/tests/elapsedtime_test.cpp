/*
 * Checks ElapsedTimeText against a table: writesTheSpan_data fills rows of a span and its expected
 * text, and QTest runs writesTheSpan once for each row.
 */
#include "ui/elapsedtime.h"

#include <QTest>
#include <cstdint>

// The time a count took as the window writes it, for spans within a day and past it.
class ElapsedTimeTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheSpan_data();
    void writesTheSpan();
};

void ElapsedTimeTest::writesTheSpan_data() {
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("Nothing_0") << qint64{0} << "0:0:0:0";
    QTest::newRow("Ms_999") << qint64{999} << "0:0:0:999";
    QTest::newRow("Ms_1005") << qint64{1005} << "0:0:1:5";
    QTest::newRow("Ms_60000") << qint64{60'000} << "0:1:0:0";
    QTest::newRow("Ms_62034") << qint64{62'034} << "0:1:2:34";
    QTest::newRow("DayLess1Ms") << qint64{86'399'999} << "23:59:59:999";
    QTest::newRow("OneDay") << qint64{86'400'000} << "24:0:0:0";
    QTest::newRow("Hours_25_1_1_1") << qint64{90'061'001} << "25:1:1:1";
    // 70000 hours do not fit in 16 bits (at most 65535), so an hour part narrowed to that size
    // fails here. The LL suffix has the product, 252,000,000,000, computed in 64 bits.
    QTest::newRow("HoursPast16Bits") << qint64{70'000LL * 3'600'000} << "70000:0:0:0";
    QTest::newRow("Negative") << qint64{-5} << "0:0:0:0";
}

void ElapsedTimeTest::writesTheSpan() {
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ElapsedTimeText(milliseconds)), text);
}

QTEST_APPLESS_MAIN(ElapsedTimeTest)
#include "elapsedtime_test.moc"
