/*
 * Starts three Velka programs as child processes, one option at a time, and checks what they print
 * and how they end. The data function builds nine rows, three options for each of three programs,
 * and the test body runs once per row. A row passes when the first line matches its pattern, the
 * exit is clean and standard error stays empty.
 */
#include "support/testmain.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace tst_commandline {

// The options that only print are answered without a display, on standard output, with status 0:
// a package check, a script or a terminal without a desktop may ask. Each program runs with no
// display and no platform chosen, where opening one would abort.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsWithoutADisplay_data();
    void printsWithoutADisplay();
};

void TestCommandLine::printsWithoutADisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("firstLine"); // a pattern
    for (const QString &program :
        { QStringLiteral("velka"), QStringLiteral("velka-widgets"), QStringLiteral("velka-mcp") }) {
        // At least one dotted part is required: "velka 1.4" and "velka 1.4.2" match, "velka 1"
        // does not.
        QTest::newRow(qPrintable(program + QStringLiteral(" --version")))
            << program << QStringLiteral("--version") << program + QStringLiteral(" \\d+\\.\\d+(\\.\\d+)*");
        // After the name only a space or the end of the line may follow, so "Usage: velka-mcp"
        // does not pass for velka.
        QTest::newRow(qPrintable(program + QStringLiteral(" --help")))
            << program << QStringLiteral("--help")
            << QStringLiteral("Usage: ") + program + QStringLiteral("( .*)?");
        QTest::newRow(qPrintable(program + QStringLiteral(" -h")))
            << program << QStringLiteral("-h")
            << QStringLiteral("Usage: ") + program + QStringLiteral("( .*)?");
    }
}

void TestCommandLine::printsWithoutADisplay()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, firstLine);

    // The rest of the environment is passed on, so the child still finds whatever else it needs to
    // start.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS" })
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QDir(QStringLiteral(VELKA_BIN_DIR)).filePath(program), { option });
    // Also false when the program could not be started; errorString() then says why.
    QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QByteArray err = process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, err.constData());
    const QString first = out.section(u'\n', 0, 0);
    // The anchored pattern has to cover the whole first line, not just a part of it.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(firstLine)).match(first).hasMatch(),
        qPrintable(first));
    QVERIFY(out.endsWith(u'\n'));
    QVERIFY2(err.isEmpty(), err.constData());
}

VELKA_TEST_GUILESS_MAIN(TestCommandLine)
} // namespace tst_commandline
#include "tst_commandline.moc"
