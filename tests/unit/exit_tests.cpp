// Ending the program from inside its waits, in a real process.

#include <QProcess>
#include <QtTest>

class exit_tests : public QObject
{
    Q_OBJECT

private slots:
    void the_program_ends_at_once_from_any_wait_data();
    void the_program_ends_at_once_from_any_wait();
};

void exit_tests::the_program_ends_at_once_from_any_wait_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("FINE while the question waits") << "fine-in-prompt" << QByteArray();
    QTest::newRow("FINE during a period") << "fine-in-period" << QByteArray();
    QTest::newRow("Esci while an alert waits") << "esci-in-alert" << QByteArray();
    QTest::newRow("main window closed during a period") << "close-main-in-period" << QByteArray();
    // A logout, a closed terminal and Ctrl+C end it as FINE does, from each
    // wait, rather than killing the process.
    QTest::newRow("SIGTERM while the question waits") << "sigterm-in-prompt" << QByteArray();
    QTest::newRow("SIGHUP during a period") << "sighup-in-period" << QByteArray();
    QTest::newRow("SIGINT while an alert waits") << "sigint-in-alert" << QByteArray();
    QTest::newRow("a thousand nested starts") << "nested-starts" << QByteArray("survived\n");
}

void exit_tests::the_program_ends_at_once_from_any_wait()
{
    QFETCH(QString, scene);
    QFETCH(QByteArray, output);

    QProcess program;
    program.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/exit_probe"));
    program.setArguments({scene});
    program.start();
    QVERIFY(program.waitForFinished(30'000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardOutput(), output);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(exit_tests)
#include "exit_tests.moc"
