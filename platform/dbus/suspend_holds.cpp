/*
 * Sends each hold down both roads and gathers their answers in one shared record, which is judged
 * once the second answer is in.
 */
#include "suspend_holds.h"

#include <cstdio>
#include <memory>

// What the two roads said of one hold, as each answers.
struct suspend_holds::outcomes
{
    int heard = 0;
    QString logind;
    QString desktop;
};

suspend_holds::suspend_holds(program_end_budget &end) : end_(end)
{
}

void suspend_holds::hold(QWidget &window)
{
    const auto said = std::make_shared<outcomes>();
    logind_.hold(noted_in(said, &outcomes::logind));
    desktop_.hold(window, noted_in(said, &outcomes::desktop));
}

hold_outcome suspend_holds::noted_in(const std::shared_ptr<outcomes> &said, QString outcomes::*road)
{
    // Each callback shares ownership of `said`, so the record outlives hold() for an answer that
    // comes later.
    return [this, said, road](const QString &failure) {
        (*said).*road = failure;
        ++said->heard;
        heard(*said);
    };
}

void suspend_holds::release()
{
    logind_.release();
    desktop_.release();
}

void suspend_holds::release_before_exit()
{
    logind_.release();
    desktop_.release_before_exit(end_.started());
}

void suspend_holds::heard(const outcomes &said)
{
    // An empty string means that road did not fail: with logind empty and desktop filled, heard
    // reaches 2 and nothing is printed.
    if (said.heard < 2 || said.logind.isEmpty() || told_)
        return;
    told_ = true;
    QString why = said.logind;
    if (!said.desktop.isEmpty())
        why += QStringLiteral("; ") + said.desktop;
    std::fprintf(stderr, "vorlix-timer: sospensione non impedita, il computer potrà sospendersi durante i periodi (%s)\n",
                 why.toUtf8().constData());
}
