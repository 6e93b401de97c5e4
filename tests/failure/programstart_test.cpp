#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

// The real program started where it cannot show its window: it must say so in one line on
// standard error that names what is missing and end with exit code 1, never crash, abort or
// dump core, whatever arguments it was given. Where Qt fails to start for another reason, Qt's
// own reason must be passed on, again with exit code 1 and no abort. --help and --version are
// answered in a line on standard output with exit code 0, with no display needed; the version is
// the one that git and the top CMakeLists.txt give the source tree built.
class ProgramStartTest : public QObject {
    Q_OBJECT

private slots:
    void endsWithOneLineWhenNoDisplayOpens_data();
    void endsWithOneLineWhenNoDisplayOpens();
    void passesQtsReasonOnForAnyOtherFailedStart();
    void answersHelpAndVersionInALineWithoutADisplay_data();
    void answersHelpAndVersionInALineWithoutADisplay();
};

namespace {

constexpr int kStartTimeoutMs = 30000;

// What one run of the program left behind.
struct Outcome {
    QProcess::ExitStatus status;
    int exitCode;
    QByteArray out;
    QByteArray err;
};

const QString kX = QStringLiteral("xcb");

// The environment of this test with every way to a display taken away, `platform` chosen,
// and `display` as DISPLAY when it is not empty.
QProcessEnvironment withoutDisplay(const QString& display, const QString& platform) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), display);
    }
    return environment;
}

Outcome runProgram(const QStringList& arguments, const QString& display,
                   const QString& platform = kX) {
    QProcess program;
    program.setProcessEnvironment(withoutDisplay(display, platform));
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QStringLiteral(ZELPA_EXECUTABLE), arguments);
    if (!program.waitForFinished(kStartTimeoutMs)) {
        program.kill();
        program.waitForFinished();
        qWarning("the program did not end by itself");
    }
    return {program.exitStatus(), program.exitCode(), program.readAllStandardOutput(),
            program.readAllStandardError()};
}

// What git answers in the source tree, without the line's end; empty when it fails.
QString git(const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(ZELPA_SOURCE_DIR));
    process.start(QStringLiteral("git"), arguments);
    if (!process.waitForFinished(kStartTimeoutMs) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The version that a build of the commit checked out tells, worked out from the sources rather
// than from the build: project(VERSION) of the top CMakeLists.txt on the commit tagged
// v<version>, else the development version <version>~dev+g<the commit's first 12 hex digits>.
QByteArray expectedVersion() {
    QFile lists(QStringLiteral(ZELPA_SOURCE_DIR "/CMakeLists.txt"));
    if (!lists.open(QIODevice::ReadOnly)) {
        return {};
    }
    static const QRegularExpression projectVersion(
        QStringLiteral(R"(project\(Zelpa VERSION ([0-9.]+))"));
    const QString version = projectVersion.match(QString::fromUtf8(lists.readAll())).captured(1);
    const QString tag = QStringLiteral("v") + version;
    if (git({"tag", "--points-at", "HEAD", "--list", tag}) == tag) {
        return version.toUtf8();
    }
    return (version + QStringLiteral("~dev+g") + git({"rev-parse", "HEAD"}).left(12)).toUtf8();
}

// An X display that no server serves: the highest display number, a socket nobody opened.
const QString kDeadDisplay = QStringLiteral(":65535");

} // namespace

void ProgramStartTest::endsWithOneLineWhenNoDisplayOpens_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("line");

    const QByteArray notSet = "zelpa: no display to show the window on (DISPLAY is not set)\n";
    QTest::newRow("no DISPLAY") << QString() << QStringList() << notSet;
    QTest::newRow("DISPLAY with no server")
        << kDeadDisplay << QStringList()
        << QByteArray(
               "zelpa: no display to show the window on (DISPLAY=:65535 cannot be opened)\n");
    QTest::newRow("Qt's -style") << QString() << QStringList{"-style", "fusion"} << notSet;
    QTest::newRow("an amount") << QString() << QStringList{"100"} << notSet;
    QTest::newRow("options") << QString() << QStringList{"-v", "--verbose", "-h", "--helps"}
                             << notSet;
    QTest::newRow("Qt's -qwindowtitle")
        << QString() << QStringList{"-qwindowtitle", "Hacked"} << notSet;
    QTest::newRow("Qt's -platform") << QString() << QStringList{"-platform", "offscreen"} << notSet;
    QTest::newRow("a file") << QString() << QStringList{"/etc/passwd"} << notSet;
    QTest::newRow("Czech text") << QString() << QStringList{"hrubá sílá"} << notSet;
}

void ProgramStartTest::endsWithOneLineWhenNoDisplayOpens() {
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, line);

    const Outcome outcome = runProgram(arguments, display);

    QCOMPARE(outcome.status, QProcess::NormalExit);
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.out, QByteArray());
    QCOMPARE(outcome.err, line);
}

void ProgramStartTest::passesQtsReasonOnForAnyOtherFailedStart() {
    const Outcome outcome = runProgram({}, kDeadDisplay, QStringLiteral("nosuchplugin"));

    QCOMPARE(outcome.status, QProcess::NormalExit);
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY2(outcome.out.isEmpty(), outcome.out.constData());
    QVERIFY2(outcome.err.contains("Could not find the Qt platform plugin \"nosuchplugin\""),
             outcome.err.constData());
    QVERIFY2(outcome.err.contains("no Qt platform plugin could be initialized"),
             outcome.err.constData());
    QVERIFY2(!outcome.err.contains("no display"), outcome.err.constData());
}

void ProgramStartTest::answersHelpAndVersionInALineWithoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("line");

    const QByteArray usage = "Usage: zelpa [--help | --version]; counts in a window the ways to "
                             "pay an amount with coins of 50, 25, 10, 5 and 1.\n";
    const QByteArray version = "zelpa " + expectedVersion() + "\n";
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("--version after others") << QStringList{"100", "-v", "--version"} << version;
    QTest::newRow("--help before --version") << QStringList{"--help", "--version"} << usage;
    QTest::newRow("--version before --help") << QStringList{"--version", "--help"} << version;
}

void ProgramStartTest::answersHelpAndVersionInALineWithoutADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, line);

    const Outcome outcome = runProgram(arguments, QString());

    QCOMPARE(outcome.status, QProcess::NormalExit);
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, line);
    QCOMPARE(outcome.err, QByteArray());
}

QTEST_GUILESS_MAIN(ProgramStartTest)
#include "programstart_test.moc"
