// The locale's character type made UTF-8 before Qt reads the environment,
// each other category kept as the environment sets it.

#include "locale_choice.h"

#include <QtTest>

#include <clocale>

#include <langinfo.h>

// Runs choose_utf8_locale() under several environments and checks that the character type ends up
// as UTF-8 while the other categories keep their locales. Before a row, init() clears the locale
// variables; the test then puts in the row's own, notes the other categories, makes the call and
// notes them again. The environment and the C library's locale belong to the whole process, so the
// rows depend on that clearing to stay apart.
class locale_choice_tests : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void utf8_and_nothing_else_data();
    void utf8_and_nothing_else();
};

namespace {

constexpr const char *variables[] = {
    "LC_ALL", "LANG", "LC_CTYPE", "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_ADDRESS",
    "LC_IDENTIFICATION", "LC_MEASUREMENT", "LC_NAME", "LC_PAPER", "LC_TELEPHONE",
};

constexpr int other_categories[] = {LC_COLLATE, LC_MESSAGES, LC_MONETARY, LC_NUMERIC, LC_TIME, LC_ADDRESS,
                                    LC_IDENTIFICATION, LC_MEASUREMENT, LC_NAME, LC_PAPER, LC_TELEPHONE};

// Each category's locale, as a program that reads the environment gets it.
QByteArrayList locales_of_the_environment()
{
    // This reads the environment afresh on both calls of the helper. The second call therefore
    // discards what choose_utf8_locale() set in the running locale, and the checks after it see
    // what the function left in the environment.
    std::setlocale(LC_ALL, "");
    QByteArrayList names;
    for (const int category : other_categories)
        names << std::setlocale(category, nullptr);
    return names;
}

} // namespace

void locale_choice_tests::init()
{
    for (const char *name : variables)
        qunsetenv(name);
}

void locale_choice_tests::utf8_and_nothing_else_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("character_type");

    QTest::newRow("nothing set") << QStringList() << QByteArray("C.UTF-8");
    QTest::newRow("LC_ALL=C") << QStringList{"LC_ALL=C"} << QByteArray("C.UTF-8");
    QTest::newRow("LC_ALL=POSIX, with LANG") << QStringList{"LC_ALL=POSIX", "LANG=C.UTF-8"} << QByteArray("C.UTF-8");
    QTest::newRow("LANG=C") << QStringList{"LANG=C"} << QByteArray("C.UTF-8");
    QTest::newRow("LC_CTYPE=C under LANG=C.UTF-8")
        << QStringList{"LC_CTYPE=C", "LANG=C.UTF-8"} << QByteArray("C.UTF-8");
    // LC_ALL=C hides LC_MESSAGES, so messages start out in C. Merely unsetting LC_ALL would
    // uncover C.UTF-8 for them and fail the comparison of the other categories.
    QTest::newRow("LC_ALL=C beside LC_MESSAGES=C.UTF-8")
        << QStringList{"LC_ALL=C", "LC_MESSAGES=C.UTF-8"} << QByteArray("C.UTF-8");
    // Already UTF-8: left as it is.
    QTest::newRow("LC_ALL=C.UTF-8") << QStringList{"LC_ALL=C.UTF-8"} << QByteArray("C.UTF-8");
}

void locale_choice_tests::utf8_and_nothing_else()
{
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, character_type);

    // The name is the part before the first '=', the value all that follows it.
    for (const QString &setting : environment)
        qputenv(setting.section(u'=', 0, 0).toLatin1().constData(), setting.section(u'=', 1).toLatin1());
    const QByteArrayList before = locales_of_the_environment();

    choose_utf8_locale();

    QCOMPARE(locales_of_the_environment(), before);
    QCOMPARE(QByteArray(std::setlocale(LC_CTYPE, nullptr)), character_type);
    // CODESET is answered from the current LC_CTYPE, so this checks the encoding really in force
    // and not just the locale's name.
    QCOMPARE(QByteArray(nl_langinfo(CODESET)), QByteArray("UTF-8"));
}

QTEST_APPLESS_MAIN(locale_choice_tests)
#include "locale_choice_tests.moc"
