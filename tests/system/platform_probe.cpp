// Drives the platform adapters for the system tests: reads one command per
// line on stdin, acts on it inside the running event loop and answers "ok"
// once it is done, so the test knows when to look at the sound or the window.
// A line may hold several commands split by ';', run one right after the
// other, within microseconds, and answered once.
//
//   prepare     open the sound module, as a run's start does
//   play NAME   loop a sound          stop        end it
//   took        print how long the last prepare, play or stop took, in
//               microseconds
//   outputs     print what the sound told it plays into since the last
//               outputs, a line each: audible, muted, volume_zero, no_output
//   show, hide  the test window       top 1|0     always on top or not
//   winid       print the window's X id          quit
//   servertime  print the X server's time of now, as the alerts take it

#include "locale_choice.h"
#include "looping_sound.h"
#include "server_time.h"
#include "window_dresser.h"
#include "window_stacking.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void answer(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string trimmed(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program starts: the locale's character type UTF-8 before Qt reads it.
    choose_utf8_locale();
    QApplication app(argc, argv);
    looping_sound sound;
    window_stacking stacking;
    std::vector<const char *> outputs;
    sound.on_output_known([&](sound_output output) {
        outputs.push_back(output == sound_output::muted         ? "muted"
                          : output == sound_output::volume_zero ? "volume_zero"
                          : output == sound_output::no_output   ? "no_output"
                                                                : "audible");
    });

    QWidget window;
    window.setWindowTitle(QStringLiteral("probe"));
    window.setGeometry(120, 90, 200, 150);
    window_dresser dresser;
    dresser.dress(window, {});

    std::chrono::steady_clock::duration took{};
    auto timed = [&](auto call) {
        const auto start = std::chrono::steady_clock::now();
        call();
        took = std::chrono::steady_clock::now() - start;
    };

    auto run = [&](const std::string &line) {
        const std::size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
        if (command == "prepare") {
            timed([&] { sound.prepare(); });
        } else if (command == "play") {
            timed([&] { sound.play_looping(QString::fromStdString(argument)); });
        } else if (command == "stop") {
            timed([&] { sound.stop(); });
        } else if (command == "took") {
            std::printf("%lld\n", static_cast<long long>(
                std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
        } else if (command == "outputs") {
            for (const char *output : outputs)
                answer(output);
            outputs.clear();
        } else if (command == "show") {
            window.show();
        } else if (command == "hide") {
            window.hide();
        } else if (command == "top") {
            stacking.set_always_on_top(window, argument == "1");
        } else if (command == "winid") {
            if (!window.windowHandle())
                window.winId(); // makes the native window
            const auto id = static_cast<unsigned long long>(window.windowHandle()->winId());
            std::printf("0x%llx\n", id);
        } else if (command == "servertime") {
            x11_connection *x = x11_connection::current();
            std::printf("%u\n", x ? unsigned(server_time_now(*x)) : 0u);
        } else if (command == "quit") {
            app.quit();
        } else {
            // A typo in a test script must fail loudly, not pass as a no-op.
            std::fprintf(stderr, "platform_probe: unknown command '%s'\n", line.c_str());
            std::exit(2);
        }
    };

    // Raw reads, not a buffered stream: a buffer could hold a command back
    // until more input arrives, and the driver waits for each answer.
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[512];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            // The driver has gone: nothing will ever be asked again.
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(chunk, std::size_t(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            std::size_t from = 0;
            for (std::size_t split; (split = line.find(';', from)) != std::string::npos; from = split + 1)
                run(trimmed(line.substr(from, split - from)));
            run(trimmed(line.substr(from)));
            answer("ok");
        }
    });

    return app.exec();
}
