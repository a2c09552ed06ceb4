#pragma once

// Stand-ins for the platform, so that tests drive the real windows and the
// real timer logic while minutes pass in microseconds.

#include "alert_notifier.h"
#include "elapsed_clock.h"
#include "event_pump.h"
#include "message_service.h"
#include "program_exit.h"
#include "screen_waker.h"
#include "showing_service.h"
#include "sound_service.h"
#include "stacking_service.h"
#include "suspend_inhibitor.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

class fake_clock final : public elapsed_clock
{
public:
    double seconds() const override { return now; }
    double awake_seconds() const override { return now - asleep; }
    QDateTime wall_time() const override { return wall_at_start.addMSecs(qint64((now - start) * 1000)); }

    // A suspend of the machine: seconds pass, the awake ones do not.
    void sleep(double seconds)
    {
        now += seconds;
        asleep += seconds;
    }

    static constexpr double start = 86'000; // close to midnight: nothing may depend on the origin
    double now = start;
    double asleep = 0;
    // The desktop's clock when now was start.
    QDateTime wall_at_start{QDate(2027, 1, 2), QTime(14, 22, 40)};
};

// Raised by fake_exit in place of ending the process; unwinds the waits.
struct program_ended {};

class fake_exit final : public program_exit
{
public:
    [[noreturn]] void end_program() override { throw program_ended{}; }
};

// Handles pending events, then lets the test act: a wait with a deadline
// jumps the clock to it, a wait without one asks the test what the user does.
class scripted_pump final : public event_pump
{
public:
    explicit scripted_pump(fake_clock &clock) : clock_(clock) {}

    // Runs on a pass of a wait that only an answer can end. It must do
    // something that ends the wait, or the test fails.
    std::function<void()> user;
    // Runs on every pass of a wait with a deadline, before the clock jumps.
    std::function<void(double deadline)> on_timed_pass;

    void wait_for_events(double deadline) override
    {
        QCoreApplication::processEvents();
        ++passes;
        if (passes > 100'000)
            throw std::runtime_error("a wait never ended");
        if (deadline != no_deadline) {
            if (on_timed_pass)
                on_timed_pass(deadline);
            clock_.now = std::max(clock_.now, deadline);
        } else if (user) {
            user();
        } else {
            throw std::runtime_error("a wait needs an answer and the test gave none");
        }
    }

    int passes = 0;

private:
    fake_clock &clock_;
};

class recording_sound final : public sound_service
{
public:
    void prepare() override { ++prepared; }
    void play_looping(const QString &file_name) override
    {
        playing = file_name;
        ++plays;
    }
    void stop() override { playing.clear(); }
    void on_output_known(std::function<void(sound_output)> listener) override { output_listener = std::move(listener); }

    // What the test tells the logic the alarm plays into.
    void report_output(sound_output output)
    {
        if (output_listener)
            output_listener(output);
    }

    std::function<void(sound_output)> output_listener;
    QString playing;
    int plays = 0;
    int prepared = 0;
};

class recording_stacking final : public stacking_service
{
public:
    void set_always_on_top(QWidget &window, bool on_top) override
    {
        calls.emplace_back(window.objectName(), on_top);
    }
    std::vector<std::pair<QString, bool>> calls;
};

// Shows the windows as the desktop would, and notes how each was asked for.
class recording_showing final : public showing_service
{
public:
    enum class kind { in_front, for_answer };

    void show_in_front(QWidget &window) override { show(window, kind::in_front); }
    void show_for_answer(QWidget &window) override { show(window, kind::for_answer); }

    std::vector<std::pair<QString, kind>> calls;

private:
    void show(QWidget &window, kind how)
    {
        calls.emplace_back(window.objectName(), how);
        if (window.isVisible())
            window.raise();
        else
            window.show();
        if (how == kind::for_answer)
            window.activateWindow();
    }
};

// Notes each call in log, where a test may note its own steps between them.
class recording_inhibitor final : public suspend_inhibitor
{
public:
    void hold(QWidget &window) override { log << QStringLiteral("hold ") + window.objectName(); }
    void release() override { log << QStringLiteral("release"); }
    void release_before_exit() override { log << QStringLiteral("release before exit"); }

    QStringList log;
};

// Notes each call in log, as recording_inhibitor does, and lets the test
// answer on the notification or dismiss it as the person would.
class recording_notifier final : public alert_notifier
{
public:
    void show(const QString &summary, const QString &body) override
    {
        log << (body.isEmpty() ? QStringLiteral("show ") + summary
                               : QStringLiteral("show ") + summary + QStringLiteral(" | ") + body);
    }
    void close() override
    {
        log << QStringLiteral("close");
        if (on_close)
            on_close();
    }
    void close_before_exit() override
    {
        log << QStringLiteral("close before exit");
        if (on_close)
            on_close();
    }
    void on_answer(std::function<void(answer)> listener) override { answer_listener = std::move(listener); }
    void on_gone(std::function<void()> listener) override { gone_listener = std::move(listener); }

    void answer_with(answer given) { answer_listener(given); }
    void dismiss() { gone_listener(); }

    // Runs in each close() and close_before_exit(), where a test may look at other services.
    std::function<void()> on_close;
    std::function<void(answer)> answer_listener;
    std::function<void()> gone_listener;
    QStringList log;
};

class recording_screen final : public screen_waker
{
public:
    void wake_screen() override { ++wakes; }
    int wakes = 0;
};

class recording_messages final : public message_service
{
public:
    void show_message(const QString &text) override { shown << text; }
    QStringList shown;
};
