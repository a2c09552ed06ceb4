// The holds on suspending against the bus: logind's sleep lock on a private
// bus of the test's own, played by a logind of the test that answers when
// the test says, and on a bus that never answers; and the one budget of the
// program's end, on a fake clock.

#include "exit_budget.h"
#include "fakes.h"
#include "logind_sleep_lock.h"
#include "suspend_holds.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <optional>

namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");

// A bus of the test's own: no service is ever started on demand.
const char bus_config[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:path=%1</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\"/>\n"
    "    <allow receive_sender=\"*\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

// Each wait at the end: the seconds until its call is answered (-1: never)
// and the seconds it keeps back for the waits after it.
using timed_waits = QList<QPair<double, double>>;

// What the README promises of "FINE" and "Esci", and what the process's own
// end after the waits is given of it.
constexpr double promised_seconds = 1.0;
constexpr double process_end_seconds = 0.1;

// Whether every copy of a pipe's write end is closed.
bool hung_up(int read_end)
{
    pollfd watched{read_end, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLHUP);
}

} // namespace

// The login manager's Inhibit, answered only when the test says.
class test_logind : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    struct call
    {
        QStringList arguments;
        QDBusMessage message;
    };

    explicit test_logind(QDBusConnection bus) : bus_(bus) {}

    // Grants the call; the read end of its lock's pipe.
    int grant(const call &asked)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return -1;
        bus_.send(asked.message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
        ::close(ends[1]);
        return ends[0];
    }

    void refuse(const call &asked)
    {
        bus_.send(asked.message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                 QStringLiteral("not allowed")));
    }

    std::vector<call> calls;

public slots:
    Q_SCRIPTABLE QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why,
                                                 const QString &mode)
    {
        setDelayedReply(true);
        calls.push_back({{what, who, why, mode}, message()});
        return {};
    }

private:
    QDBusConnection bus_;
};

class suspend_hold_tests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void a_sleep_lock_is_held_from_its_grant_to_its_release_data();
    void a_sleep_lock_is_held_from_its_grant_to_its_release();
    void without_logind_nothing_is_held();
    void a_system_bus_that_does_not_answer_is_taken_as_absent();
    void the_end_waits_within_one_budget_data();
    void the_end_waits_within_one_budget();

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    std::optional<QDBusConnection> service_bus_;
    std::unique_ptr<test_logind> logind_;
};

void suspend_hold_tests::initTestCase()
{
    const QString dbus_daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (dbus_daemon.isEmpty())
        QSKIP("dbus-daemon is not installed");
    const QString socket = folder_.filePath(QStringLiteral("system-bus"));
    QFile config(folder_.filePath(QStringLiteral("bus.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QString::fromLatin1(bus_config).arg(socket).toUtf8());
    config.close();
    daemon_.start(dbus_daemon, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                                QStringLiteral("--nopidfile")});
    QVERIFY(daemon_.waitForStarted());
    QTRY_VERIFY(QFile::exists(socket));

    // The program's system bus, before anything has asked for it.
    const QString address = QStringLiteral("unix:path=") + socket;
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
    service_bus_ = QDBusConnection::connectToBus(address, QStringLiteral("logind"));
    QVERIFY(service_bus_->isConnected());
    logind_ = std::make_unique<test_logind>(*service_bus_);
    QVERIFY(service_bus_->registerObject(QStringLiteral("/org/freedesktop/login1"), logind_.get(),
                                         QDBusConnection::ExportScriptableSlots));
    QVERIFY(service_bus_->registerService(login1));
}

void suspend_hold_tests::cleanupTestCase()
{
    if (service_bus_)
        QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    daemon_.kill();
    daemon_.waitForFinished();
}

enum class answer { grant, refuse };
Q_DECLARE_METATYPE(answer)

void suspend_hold_tests::a_sleep_lock_is_held_from_its_grant_to_its_release_data()
{
    QTest::addColumn<answer>("given");
    QTest::addColumn<bool>("released_before_the_answer");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("granted, held until released") << answer::grant << false << QString();
    QTest::newRow("released while being granted: given up once granted") << answer::grant << true << QString();
    QTest::newRow("refused: the run goes on, and why is told")
        << answer::refuse << false << QStringLiteral("logind: org.freedesktop.DBus.Error.AccessDenied");
    QTest::newRow("refused after the release")
        << answer::refuse << true << QStringLiteral("logind: org.freedesktop.DBus.Error.AccessDenied");
}

void suspend_hold_tests::a_sleep_lock_is_held_from_its_grant_to_its_release()
{
    QFETCH(answer, given);
    QFETCH(bool, released_before_the_answer);
    QFETCH(QString, outcome);

    logind_->calls.clear();
    logind_sleep_lock lock;
    std::optional<QString> told;
    lock.hold([&](const QString &failure) {
        QVERIFY2(!told, "told twice");
        told = failure;
    });
    QTRY_COMPARE(logind_->calls.size(), std::size_t(1));
    // Sleep alone: the screen may still blank and lock, the lid stays the
    // person's.
    QCOMPARE(logind_->calls[0].arguments,
             (QStringList{"sleep", QCoreApplication::applicationName(), "Temporizzatore in corso", "block"}));

    if (released_before_the_answer)
        lock.release();
    if (given == answer::refuse) {
        logind_->refuse(logind_->calls[0]);
        QTRY_VERIFY(told);
        QCOMPARE(*told, outcome);
        lock.release();
        return;
    }
    const int read_end = logind_->grant(logind_->calls[0]);
    QVERIFY(read_end >= 0);
    QTRY_VERIFY(told);
    QCOMPARE(*told, outcome);
    if (!released_before_the_answer) {
        QTest::qWait(100);
        QVERIFY2(!hung_up(read_end), "the lock was given up before its release");
        lock.release();
    }
    QTRY_VERIFY2(hung_up(read_end), "the lock is still held after its release");
    ::close(read_end);
}

void suspend_hold_tests::without_logind_nothing_is_held()
{
    QVERIFY(service_bus_->unregisterService(login1));
    logind_sleep_lock lock;
    std::optional<QString> told;
    lock.hold([&](const QString &failure) { told = failure; });
    QTRY_VERIFY(told);
    QCOMPARE(*told, QStringLiteral("logind: org.freedesktop.DBus.Error.ServiceUnknown"));
    lock.release();
    QVERIFY(service_bus_->registerService(login1));
}

void suspend_hold_tests::a_system_bus_that_does_not_answer_is_taken_as_absent()
{
    // A bus daemon stopped before anything connected to it: the socket takes
    // the connection, and nothing more ever answers.
    QProcess stopped;
    const QString socket = folder_.filePath(QStringLiteral("stopped-bus"));
    QFile config(folder_.filePath(QStringLiteral("stopped-bus.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QString::fromLatin1(bus_config).arg(socket).toUtf8());
    config.close();
    stopped.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                  {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile")});
    QVERIFY(stopped.waitForStarted());
    QTRY_VERIFY(QFile::exists(socket));
    ::kill(pid_t(stopped.processId()), SIGSTOP);
    const QByteArray system_bus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + socket.toUtf8());

    logind_sleep_lock lock;
    std::optional<QString> told;
    QElapsedTimer asked;
    asked.start();
    lock.hold([&](const QString &failure) { told = failure; });
    QVERIFY2(asked.elapsed() < logind_sleep_lock::answer_ms / 2, "the hold waited for the bus");
    QTRY_VERIFY_WITH_TIMEOUT(told, 3 * logind_sleep_lock::answer_ms);
    QCOMPARE(*told, QStringLiteral("logind: il bus di sistema non risponde"));
    lock.release();

    // Once the bus answers again, the next hold connects anew and is heard.
    ::kill(pid_t(stopped.processId()), SIGCONT);
    told.reset();
    lock.hold([&](const QString &failure) { told = failure; });
    QTRY_VERIFY(told);
    QCOMPARE(*told, QStringLiteral("logind: org.freedesktop.DBus.Error.ServiceUnknown"));
    lock.release();

    qputenv("DBUS_SYSTEM_BUS_ADDRESS", system_bus);
    stopped.kill();
    stopped.waitForFinished();
}

void suspend_hold_tests::the_end_waits_within_one_budget_data()
{
    QTest::addColumn<timed_waits>("waits");
    QTest::addColumn<QList<bool>>("answered");
    QTest::addColumn<double>("holds_done_at");   // when the round trip's wait begins

    // The program's own budget: the rows are told against it.
    constexpr double budget = program_end_budget::exit_seconds;
    QTest::newRow("a hold never granted leaves the round trip its share")
        << timed_waits{{-1, 0.2}} << QList<bool>{false} << budget - 0.2;
    QTest::newRow("a hold granted at once leaves it the rest")
        << timed_waits{{0.1, 0.2}} << QList<bool>{true} << 0.1;
    QTest::newRow("a second hold never granted waits no longer than the first")
        << timed_waits{{-1, 0.2}, {-1, 0.2}} << QList<bool>{false, false} << budget - 0.2;
    QTest::newRow("two holds granted late, within the budget")
        << timed_waits{{budget - 0.3, 0.2}, {budget - 0.25, 0.2}} << QList<bool>{true, true} << budget - 0.25;
    QTest::newRow("the second granted after the first's wait left too little")
        << timed_waits{{-1, 0.2}, {budget - 0.15, 0.1}} << QList<bool>{false, true} << budget - 0.15;
    QTest::newRow("a wait that keeps nothing back spends it all")
        << timed_waits{{-1, 0}} << QList<bool>{false} << budget;
}

void suspend_hold_tests::the_end_waits_within_one_budget()
{
    QFETCH(timed_waits, waits);
    QFETCH(QList<bool>, answered);
    QFETCH(double, holds_done_at);

    fake_clock clock;
    const double start = clock.now;
    // The program's own budget, started as its end starts it.
    program_end_budget end(clock);
    const exit_budget &budget = end.started();
    // The wait sleeps 10 ms of the fake clock between two looks at a call.
    const auto answered_at = [&](double at) {
        return [&clock, start, at, first_look = true]() mutable {
            if (!first_look)
                clock.now += 0.01;
            first_look = false;
            return at >= 0 && clock.now - start >= at;
        };
    };
    QList<bool> came;
    for (const auto &[answer_at, kept] : waits)
        came << budget.wait_for(answered_at(answer_at), kept);
    QCOMPARE(came, answered);
    // Within one sleep of the figures: the budget is weighed between them.
    QVERIFY2(std::abs(clock.now - start - holds_done_at) <= 0.01 + 1e-9, qPrintable(QString::number(clock.now - start)));

    // The round trip to a bus that never answers has the rest, and the end
    // keeps the README's promise: the program gone within a second, a tenth
    // of it left for the process's own end.
    QVERIFY(!budget.wait_for(answered_at(-1)));
    QVERIFY2(clock.now - start <= promised_seconds - process_end_seconds + 1e-9,
             qPrintable(QString::number(clock.now - start)));
}

QTEST_MAIN(suspend_hold_tests)
#include "suspend_hold_tests.moc"
