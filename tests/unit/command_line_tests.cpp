// The program's command line, answered by the real program with no display
// at all: a window system looked for would end it with status 1 instead.

#include <QProcess>
#include <QtTest>

class command_line_tests : public QObject
{
    Q_OBJECT

private slots:
    void answered_without_a_display_data();
    void answered_without_a_display();
};

namespace {

const QString usage_line = QStringLiteral("Uso: vorlix-timer [OPZIONI] [SEQUENZA]");
const QString version_line = QStringLiteral("vorlix-timer " VORLIX_VERSION);
// A line of the usage for each option and one for the sequence.
const QStringList usage_entries = {QStringLiteral("\n  -h, --help "), QStringLiteral("\n  -v, --version "),
                                   QStringLiteral("\n  SEQUENZA ")};

} // namespace

void command_line_tests::answered_without_a_display_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // The output that answers, stdout for status 0 and stderr for a
    // refusal: its first line, and what the rest holds.
    QTest::addColumn<QString>("first_line");
    QTest::addColumn<QStringList>("holds");

    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage_line << usage_entries;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage_line << usage_entries;
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version_line << QStringList();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version_line << QStringList();
    // Qt's options take their values with them: none is a second sequence.
    QTest::newRow("Qt's options beside a sequence and --help")
        << QStringList{"-platform", "xcb", "-title", "Avvio", "-reverse", "--style=fusion", "25,5", "--help"} << 0
        << usage_line << usage_entries;

    const QString unknown = QStringLiteral("vorlix-timer: opzione sconosciuta: «%1»");
    QTest::newRow("an unknown option") << QStringList{"--durata"} << 2 << unknown.arg("--durata")
                                       << QStringList();
    QTest::newRow("an unknown option of one dash")
        << QStringList{"25,5", "-x"} << 2 << unknown.arg("-x") << QStringList();
    QTest::newRow("two sequences") << QStringList{"25,5", "7,7"} << 2
                                   << QStringLiteral("vorlix-timer: una sola sequenza, «7,7» è di troppo")
                                   << QStringList();
    QTest::newRow("--help with an unknown option")
        << QStringList{"--help", "--durata"} << 2 << unknown.arg("--durata") << QStringList();
    QTest::newRow("--version with two sequences")
        << QStringList{"7", "--version", "8"} << 2
        << QStringLiteral("vorlix-timer: una sola sequenza, «8» è di troppo") << QStringList();
    QTest::newRow("a Qt option without its value")
        << QStringList{"-platform"} << 2 << QStringLiteral("vorlix-timer: manca il valore dell'opzione «-platform»")
        << QStringList();
    QTest::newRow("a value for an option that takes none")
        << QStringList{"--help=si"} << 2 << QStringLiteral("vorlix-timer: l'opzione «--help» non prende un valore")
        << QStringList();
}

void command_line_tests::answered_without_a_display()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, first_line);
    QFETCH(QStringList, holds);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vorlix-timer"), arguments);
    QVERIFY(program.waitForFinished(10'000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitCode(), status);

    const QString &answer = status == 0 ? out : err;
    QCOMPARE(status == 0 ? err : out, QString());
    QVERIFY2(answer.endsWith(u'\n'), qPrintable(answer));
    QCOMPARE(answer.section(u'\n', 0, 0), first_line);
    for (const QString &part : holds)
        QVERIFY2(answer.contains(part), qPrintable(answer));
    if (status == 0 && holds.isEmpty())
        QCOMPARE(answer, first_line + u'\n');
    // A refusal names what it refused, then points to the usage.
    if (status != 0) {
        QCOMPARE(answer.count(u'\n'), 2);
        QVERIFY2(answer.section(u'\n', 1, 1).contains(QLatin1String("vorlix-timer --help")), qPrintable(answer));
    }
}

QTEST_GUILESS_MAIN(command_line_tests)
#include "command_line_tests.moc"
