// Figures for the waits on the real clock and event pump: the CPU a period's
// wait costs, how late it notices its end, and how fast zero-minute periods go.

#include "alert_notice.h"
#include "alerts.h"
#include "boottime_clock.h"
#include "keep_awake.h"
#include "message_box.h"
#include "period_runner.h"
#include "period_wait.h"
#include "platform_services.h"
#include "process_exit.h"
#include "qt_event_pump.h"
#include "run_state.h"
#include "sound_service.h"
#include "window_set.h"
#include "window_showing.h"
#include "window_stacking.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Makes no sound and drops the callback given to on_output_known, so nobody is ever told of an
// output through it.
class silent_sound final : public sound_service
{
public:
    void prepare() override {}
    void play_looping(const QString &) override {}
    void stop() override {}
    void on_output_known(std::function<void(sound_output)>) override {}
};

// Nanoseconds this thread has run on a CPU, from the scheduler's accounting.
double cpu_seconds()
{
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    // Without the file both readings are 0, so the wait is reported as costing no CPU rather than
    // the run failing.
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The first space-separated field is the run time in nanoseconds, returned here in seconds:
    // 2500000 gives 0.0025.
    return stat.readAll().split(' ').value(0).toDouble() * 1e-9;
}

class no_inhibitor final : public suspend_inhibitor
{
public:
    void hold(QWidget &) override {}
    void release() override {}
    void release_before_exit() override {}
};

// Both callbacks are dropped unstored, so no answer and no closing ever comes from a notification.
class no_notifier final : public alert_notifier
{
public:
    void show(const QString &, const QString &) override {}
    void close() override {}
    void close_before_exit() override {}
    void on_answer(std::function<void(answer)>) override {}
    void on_gone(std::function<void()>) override {}
};

class no_screen final : public screen_waker
{
public:
    void wake_screen() override {}
};

// Members are built in the order they are declared, and later ones take earlier ones in their
// initialisers: services needs the ten above it, and runner needs wait. Keep that order when
// adding or moving one.
struct bench_timer
{
    bench_timer()
    {
        finestre.Form1->show();
        finestre.Form1->Command1->setFocus();
    }

    boottime_clock clock;
    qt_event_pump pump;
    silent_sound sound;
    window_stacking stacking;
    window_showing showing;
    message_box messages{QStringLiteral("bench")};
    process_exit exit;
    no_inhibitor inhibitor;
    no_notifier notifier;
    no_screen screen;
    platform_services services{clock, pump, sound, stacking, showing, messages, exit, inhibitor, notifier, screen};
    window_set finestre;
    run_state state;
    // The parts a run goes through from the runner on, joined as the
    // timer's logic joins them.
    keep_awake awake{inhibitor};
    alert_notice notice{services};
    alerts alert_actions{finestre, services, state, awake, notice};
    period_wait wait{services, state, alert_actions, notice};
    period_runner runner{finestre, services, state, wait};
};

void cpu_of_a_wait(bench_timer &t)
{
    const double seconds = 10;
    t.state.scelta_interfaccia = interface_choice::with;
    t.state.ultimo_periodo = false;
    // The windows' first paints are start-up work, not waiting.
    t.wait.minuti(0.5 / 60);
    // The CPU reading is the outer pair and the clock the inner one, so the CPU figure also holds
    // the small cost of reading the clock.
    const double cpu_before = cpu_seconds();
    const double before = t.clock.seconds();
    t.wait.minuti(seconds / 60);
    // The share is taken of the time that really passed, not of the 10 s asked for: 5 ms of CPU
    // over 10 s prints as 0.05%.
    const double wall = t.clock.seconds() - before;
    const double cpu = cpu_seconds() - cpu_before;
    std::printf("period wait of %.1f s: %.3f ms of CPU, %.4f%% of one core\n", wall, cpu * 1e3,
                100 * cpu / wall);
}

void lateness_of_a_wait(bench_timer &t)
{
    const int waits = 1000;
    const double length = 0.002;
    std::vector<double> late;
    t.state.scelta_interfaccia = interface_choice::with;
    for (int i = 0; i < waits; ++i) {
        const double start = t.clock.seconds();
        t.wait.minuti(length / 60);
        // A 2 ms wait begun at 100.0000 s and back at 100.0023 s is 0.3 ms late; the cost of the
        // call itself is counted in.
        late.push_back(t.clock.seconds() - (start + length));
    }
    // Sorting makes the positions below ranks: of 1000 values, index 500 is the median, 990 the
    // 99th percentile and the last the worst.
    std::sort(late.begin(), late.end());
    std::printf("end of a period noticed late by: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms "
                "(%d waits of %.0f ms)\n",
                late[late.size() / 2] * 1e3, late[late.size() * 99 / 100] * 1e3, late.back() * 1e3, waits,
                length * 1e3);
}

void zero_minute_periods(bench_timer &t)
{
    const int periods = 10'000;
    QStringList zeros;
    for (int i = 0; i < periods; ++i)
        zeros << QStringLiteral("0");
    // The periods go in as one comma-separated text, "0,0,0" for three, set before the clock is
    // read so that building it is not timed.
    t.finestre.Form1->Text1->setText(zeros.join(u','));
    t.state.scelta_interfaccia = interface_choice::with;
    const double start = t.clock.seconds();
    t.runner.avvio_timer();
    const double took = t.clock.seconds() - start;
    std::printf("%d zero-minute periods with the interface shown: %.3f s to the final alert, %.0f periods/s\n",
                periods, took, periods / took);
    // Called after the figure is printed, so its cost stays out of the measurement.
    t.alert_actions.prosegui();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Built after the QApplication, which widgets need to exist first, and destroyed before it.
    // The three measurements share this one object and its state.
    bench_timer t;
    cpu_of_a_wait(t);
    lateness_of_a_wait(t);
    zero_minute_periods(t);
    return 0;
}
