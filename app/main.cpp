#include "application_title.h"
#include "timer_application.h"
#include "window_system_choice.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (!choose_window_system())
        return 1;
    QApplication app(argc, argv);
    window_system_connected();
    QApplication::setApplicationName(application_title);
    QApplication::setApplicationVersion(QStringLiteral("1.00"));

    timer_application timer;
    timer.start();
    return app.exec();
}
