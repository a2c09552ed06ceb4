/*
 * Settles locale, command line and window system before the QApplication exists, then starts the
 * timer and runs the event loop.
 */
#include "application_title.h"
#include "command_line.h"
#include "end_hooks.h"
#include "locale_choice.h"
#include "timer_application.h"
#include "window_system_choice.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    choose_utf8_locale();
    // Before any window system: --help and --version answer in a terminal too.
    const command_line line = read_command_line(argc, argv);
    if (line.exit_status)
        return *line.exit_status;
    if (!choose_window_system())
        return 1;
    // Threads inherit the signal mask of their creator, so this precedes the QApplication, which
    // may start some.
    block_end_signals();
    QApplication app(argc, argv);
    window_system_connected();
    QApplication::setApplicationName(application_title);
    QApplication::setApplicationVersion(QStringLiteral("1.00"));

    timer_application timer;
    timer.start(line.sequence);
    return app.exec();
}
