#pragma once

// What follows an asynchronous call's reply, on the user-interface thread.

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QObject>

#include <utility>

// Runs `answered` with the reply, error or not, once it comes, unless
// `owner` has gone by then; the watcher goes with the reply.
template<typename Answered>
void on_reply(const QDBusPendingCall &call, QObject *owner, Answered answered)
{
    auto *watcher = new QDBusPendingCallWatcher(call, owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answered = std::move(answered)](QDBusPendingCallWatcher *done) {
                         done->deleteLater();
                         answered(done->reply());
                     });
}
