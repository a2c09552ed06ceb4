// Ending the program from inside its waits, in a real process.

#include "main_actions.h"

#include <QProcess>
#include <QtTest>

// Each row starts the probe as a separate process, because a real exit would end the test as well,
// and judges it from outside by its output and exit code.
class exit_tests : public QObject
{
    Q_OBJECT

private slots:
    void the_program_ends_at_once_from_any_wait_data();
    void the_program_ends_at_once_from_any_wait();
};

void exit_tests::the_program_ends_at_once_from_any_wait_data()
{
    QTest::addColumn<QStringList>("scene");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("FINE while the question waits") << QStringList{"fine-in-prompt"} << QByteArray();
    QTest::newRow("FINE during a period") << QStringList{"fine-in-period"} << QByteArray();
    QTest::newRow("Esci while an alert waits") << QStringList{"esci-in-alert"} << QByteArray();
    QTest::newRow("main window closed during a period") << QStringList{"close-main-in-period"} << QByteArray();
    // A logout, a closed terminal and Ctrl+C end it as FINE does, from each
    // wait, rather than killing the process.
    QTest::newRow("SIGTERM while the question waits") << QStringList{"sigterm-in-prompt"} << QByteArray();
    QTest::newRow("SIGHUP during a period") << QStringList{"sighup-in-period"} << QByteArray();
    QTest::newRow("SIGINT while an alert waits") << QStringList{"sigint-in-alert"} << QByteArray();
    // Every start the program lets nest must fit on the stack, and the one
    // past them is refused.
    constexpr int cap = main_actions::max_nested_starts;
    const QByteArray nested = "nested starts: " + QByteArray::number(cap) + "\nsurvived\n";
    QTest::newRow("as many nested starts as allowed") << QStringList{"nested-starts", QString::number(cap)} << nested;
    QTest::newRow("one nested start too many") << QStringList{"nested-starts", QString::number(cap + 1)} << nested;
}

void exit_tests::the_program_ends_at_once_from_any_wait()
{
    QFETCH(QStringList, scene);
    QFETCH(QByteArray, output);

    QProcess program;
    program.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/exit_probe"));
    program.setArguments(scene);
    program.start();
    QVERIFY(program.waitForFinished(30'000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardOutput(), output);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(exit_tests)
#include "exit_tests.moc"
