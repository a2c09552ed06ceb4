#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int refused_status = 2;
constexpr int unwritten_status = 1;
// The characters of a refused argument that the refusal quotes.
constexpr int quoted_length = 80;

// Qt's own options, as QCoreApplication, QGuiApplication, QApplication and
// the xcb plugin take them out of argv, and whether each takes a value. Qt
// reads each after one dash or two, as the parser here does.
struct qt_option
{
    const char *name;
    bool takes_value;
};

constexpr qt_option qt_options[] = {
    {"qmljsdebugger", true},
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"style", true}, {"reverse", false}, {"testability", false},
    {"stylesheet", true}, {"widgetcount", false},
    // The xcb plugin's, some of them read by QGuiApplication on xcb alone.
    {"display", true}, {"geometry", true}, {"icon", true}, {"title", true}, {"name", true}, {"visual", true},
    {"nograb", false}, {"dograb", false},
};

const QCommandLineOption help_option({QStringLiteral("h"), QStringLiteral("help")},
                                     QStringLiteral("mostra questo aiuto ed esce"));
const QCommandLineOption version_option({QStringLiteral("v"), QStringLiteral("version")},
                                        QStringLiteral("mostra la versione ed esce"));

void write(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The answer to --help or --version on stdout; the status to end with, 1
// after one line on stderr when it could not be written whole (a full disk,
// a closed terminal).
int answer(const QString &text, const char *what)
{
    const QByteArray bytes = text.toLocal8Bit();
    if (std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == std::size_t(bytes.size())
        && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "vorlix-timer: impossibile scrivere %s: %s\n", what, std::strerror(errno));
    return unwritten_status;
}

// An argument as a refusal quotes it: whole, or its first characters and an
// ellipsis, cut where a character ends; a refusal never echoes a huge one.
QString quoted(const QString &argument)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, argument);
    qsizetype cut = 0;
    for (int i = 0; i < quoted_length && cut != -1; ++i)
        cut = characters.toNextBoundary();
    if (cut == -1 || cut == argument.size())
        return QStringLiteral("«%1»").arg(argument);
    return QStringLiteral("«%1…»").arg(argument.first(cut));
}

QString usage()
{
    QString text = QStringLiteral("Uso: vorlix-timer [OPZIONI] [SEQUENZA]\n"
                                  "Temporizzatore programmabile: una sequenza di periodi in minuti.\n\n");
    for (const QCommandLineOption &option : {help_option, version_option}) {
        const QStringList names = option.names();
        const QString shown = QStringLiteral("-%1, --%2").arg(names.first(), names.last());
        text += QStringLiteral("  %1%2\n").arg(shown, -15).arg(option.description());
    }
    text += QStringLiteral("  %1%2\n")
                .arg(QStringLiteral("SEQUENZA"), -15)
                .arg(QStringLiteral("la sequenza dei tempi in minuti, al posto di 7,20,7,20,7"));
    text += QStringLiteral("\nAccetta anche le opzioni di Qt, come -platform NOME.\n");
    return text;
}

command_line refuse(const QString &what)
{
    write(stderr, QStringLiteral("vorlix-timer: %1\nPer le opzioni e la sequenza: vorlix-timer --help\n").arg(what));
    return {refused_status, std::nullopt};
}

// An unknown option as it was typed, with its dashes; the parser names it
// without them.
QString as_typed(const QStringList &arguments, const QString &name)
{
    static const QRegularExpression dashes(QStringLiteral("^--?"));
    for (const QString &argument : arguments.sliced(1)) {
        if (argument == QLatin1String("--"))
            break;
        if (argument.startsWith(u'-') && QString(argument).remove(dashes).section(u'=', 0, 0) == name)
            return argument;
    }
    return name;
}

// What a parse that knew every option refused: a value missing after the
// last option, or one given to an option that takes none. The parser names
// the option between single quotes.
QString misused_option(const QCommandLineParser &parser)
{
    static const QRegularExpression between_quotes(QStringLiteral("'(.*)'"));
    const QString option = between_quotes.match(parser.errorText()).captured(1);
    for (const qt_option &known : qt_options) {
        if (known.takes_value && QString(option).remove(u'-') == QLatin1String(known.name))
            return QStringLiteral("manca il valore dell'opzione %1").arg(quoted(option));
    }
    return QStringLiteral("l'opzione %1 non prende un valore").arg(quoted(option));
}

} // namespace

command_line read_command_line(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // Qt's options are words after one dash, -platform; "-h" and "-v" are
    // then words of one letter.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help_option);
    parser.addOption(version_option);
    for (const qt_option &option : qt_options) {
        const QString name = QLatin1String(option.name);
        parser.addOption(option.takes_value ? QCommandLineOption(name, QString(), QStringLiteral("valore"))
                                            : QCommandLineOption(name));
    }

    // A refusal comes before the usage: a misspelt option beside --help is
    // told, not passed over.
    const bool parsed = parser.parse(arguments);
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        QStringList typed;
        for (const QString &name : unknown)
            typed << quoted(as_typed(arguments, name));
        return refuse(QStringLiteral("%1: %2")
                          .arg(unknown.size() == 1 ? QStringLiteral("opzione sconosciuta")
                                                   : QStringLiteral("opzioni sconosciute"),
                               typed.join(QStringLiteral(", "))));
    }
    if (!parsed)
        return refuse(misused_option(parser));
    const QStringList sequences = parser.positionalArguments();
    if (sequences.size() > 1)
        return refuse(QStringLiteral("una sola sequenza, %1 è di troppo").arg(quoted(sequences.at(1))));

    if (parser.isSet(help_option))
        return {answer(usage(), "l'aiuto"), std::nullopt};
    if (parser.isSet(version_option))
        return {answer(QStringLiteral("vorlix-timer " VORLIX_VERSION "\n"), "la versione"), std::nullopt};
    if (sequences.isEmpty())
        return {};
    return {std::nullopt, sequences.first()};
}
