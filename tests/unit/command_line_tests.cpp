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
    void an_answer_that_cannot_be_written_data();
    void an_answer_that_cannot_be_written();
};

namespace {

const QString usage_line = QStringLiteral("Uso: vorlix-timer [OPZIONI] [SEQUENZA]");
const QString version_line = QStringLiteral("vorlix-timer " VORLIX_VERSION);
// A line of the usage for each option and one for the sequence.
const QStringList usage_entries = {QStringLiteral("\n  -h, --help "), QStringLiteral("\n  -v, --version "),
                                   QStringLiteral("\n  SEQUENZA ")};

// The longest argument Linux passes: 128 KiB with its closing NUL.
constexpr int longest_argument = 128 * 1024 - 1;

// The program, started with no display at all.
void start(QProcess &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vorlix-timer"), arguments);
}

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

    // A refused argument is quoted up to 80 characters, then cut with an
    // ellipsis where a character ends.
    const QString two_sequences = QStringLiteral("vorlix-timer: una sola sequenza, %1 è di troppo");
    const QString longest_sequence = QStringLiteral("7,").repeated(longest_argument / 2) + u'7';
    QTest::newRow("a second sequence of 128 KiB")
        << QStringList{"25,5", longest_sequence} << 2
        << two_sequences.arg(u'«' + longest_sequence.first(80) + QStringLiteral("…»")) << QStringList();
    const QString eighty = QStringLiteral("7,").repeated(40);
    QTest::newRow("a second sequence of 80 characters")
        << QStringList{"25,5", eighty} << 2 << two_sequences.arg(u'«' + eighty + u'»') << QStringList();
    // "é" as a letter and a combining accent: one character of two code units.
    const QString accented = QStringLiteral("e\u0301").repeated(81);
    QTest::newRow("a second sequence of 81 letters with accents")
        << QStringList{"25,5", accented} << 2
        << two_sequences.arg(u'«' + accented.first(160) + QStringLiteral("…»")) << QStringList();
    const QString longest_option = QStringLiteral("--") + QString(longest_argument - 2, u'x');
    QTest::newRow("an unknown option of 128 KiB")
        << QStringList{longest_option, "--durata"} << 2
        << QStringLiteral("vorlix-timer: opzioni sconosciute: «%1…», «--durata»").arg(longest_option.first(80))
        << QStringList();
}

void command_line_tests::answered_without_a_display()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, first_line);
    QFETCH(QStringList, holds);

    QProcess program;
    start(program, arguments);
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

void command_line_tests::an_answer_that_cannot_be_written_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("told");

    QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("l'aiuto");
    QTest::newRow("--version") << QStringLiteral("--version") << QStringLiteral("la versione");
}

// An answer to a full disk fails the program with one line on stderr.
void command_line_tests::an_answer_that_cannot_be_written()
{
    QFETCH(QString, option);
    QFETCH(QString, told);

    QProcess program;
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    start(program, {option});
    QVERIFY(program.waitForFinished(10'000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.startsWith(QStringLiteral("vorlix-timer: impossibile scrivere %1: ").arg(told)), qPrintable(err));
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY2(err.endsWith(u'\n'), qPrintable(err));
}

QTEST_GUILESS_MAIN(command_line_tests)
#include "command_line_tests.moc"
