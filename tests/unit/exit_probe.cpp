// The real program, driven from inside by timed clicks, for the tests that
// need a process to end: argv[1] names the scene.

#include "application_title.h"
#include "end_hooks.h"
#include "timer_application.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

QWidget *window(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && !w->testAttribute(Qt::WA_WState_Hidden))
            return w;
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name))
            return w;
    }
    return nullptr;
}

template <class T = QPushButton>
T *control(const char *window_name, const char *name)
{
    QWidget *w = window(window_name);
    return w ? w->findChild<T *>(QLatin1String(name)) : nullptr;
}

void click(const char *window_name, const char *name)
{
    if (auto *button = control(window_name, name))
        button->click();
}

// Runs the steps one after another, each in its own timer event, so every
// step after the first runs nested inside the wait that the one before began.
void play(std::vector<std::function<void()>> steps, int interval_ms = 30)
{
    for (std::size_t i = 0; i < steps.size(); ++i)
        QTimer::singleShot(int(i) * interval_ms, steps[i]);
}

void sequence(const char *text)
{
    control<QLineEdit>("Form1", "Text1")->setText(QString::fromLatin1(text));
}

} // namespace

int main(int argc, char *argv[])
{
    block_end_signals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(application_title);
    timer_application timer;
    timer.start();

    const QByteArray scene = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (scene == "fine-in-prompt") {
        play({[] { click("Form1", "Command1"); }, [] { click("Form1", "Command2"); }});
    } else if (scene == "fine-in-period") {
        play({[] { sequence("1"); click("Form1", "Command1"); },
              [] { click("Interfaccia", "Command2"); },
              [] { click("Form1", "Command2"); }});
    } else if (scene == "esci-in-alert") {
        play({[] { sequence("0,0"); click("Form1", "Command1"); },
              [] { click("Interfaccia", "Command2"); },
              [] { click("OKK", "Command2"); }});
    } else if (scene == "close-main-in-period") {
        play({[] { sequence("1"); click("Form1", "Command1"); },
              [] { click("Interfaccia", "Command1"); },
              [] { window("Form1")->close(); }});
    } else if (scene == "sigterm-in-prompt") {
        play({[] { click("Form1", "Command1"); }, [] { ::kill(::getpid(), SIGTERM); }});
    } else if (scene == "sighup-in-period") {
        play({[] { sequence("1"); click("Form1", "Command1"); },
              [] { click("Interfaccia", "Command2"); },
              [] { ::kill(::getpid(), SIGHUP); }});
    } else if (scene == "sigint-in-alert") {
        play({[] { sequence("0,0"); click("Form1", "Command1"); },
              [] { click("Interfaccia", "Command2"); },
              [] { ::kill(::getpid(), SIGINT); }});
    } else if (scene == "nested-starts" && argc > 2) {
        // Presses of "AVVIO", each inside the wait of the one before, then
        // the prompt closed: the presses still waiting then are the starts
        // the program let nest. Every start gives up and the program goes on.
        static int waiting = 0;
        static std::function<void(int)> press = [](int left) {
            if (left > 1) {
                QMetaObject::invokeMethod(qApp, [left] { press(left - 1); }, Qt::QueuedConnection);
            } else {
                QMetaObject::invokeMethod(qApp, [] {
                    std::printf("nested starts: %d\n", waiting);
                    window("Interfaccia")->close();
                    QTimer::singleShot(0, [] {
                        std::puts("survived");
                        click("Form1", "Command2");
                    });
                }, Qt::QueuedConnection);
            }
            ++waiting;
            click("Form1", "Command1");
            --waiting;
        };
        const int presses = QByteArray(argv[2]).toInt();
        QTimer::singleShot(0, [presses] { press(presses); });
    }
    QTimer::singleShot(5000, [] {
        std::puts("went on after the end");
        std::fflush(stdout);
        std::_Exit(1);
    });
    return app.exec();
}
