// A window's EWMH and ICCCM state on a bare X server of the test's own, with
// no window manager: set through x11_window, read back as the raw
// properties; the manager's side played by a second connection, which
// writes what a manager writes and sees the messages sent to it. And the
// four windows dressed before their creation hooks run, in whatever order
// the hooks were added.

#include "desktop_dressing.h"
#include "event_bindings.h"
#include "fakes.h"
#include "platform_services.h"
#include "run_state.h"
#include "timer_logic.h"
#include "window_dresser.h"
#include "window_set.h"
#include "window_showing.h"
#include "window_stacking.h"
#include "x11_window.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QWidget>

#include <xcb/xcb.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An Xvfb of the test's own, on the first display free, ended with the test.
class private_x_server
{
public:
    private_x_server()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // Ended with the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // Quiet about the displays it finds taken, and off the test's
            // output.
            if (const int null = open("/dev/null", O_RDWR); null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display's number once it accepts connections.
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            display_ += c;
        close(fds[0]);
    }
    ~private_x_server()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    // ":N", or empty if the server did not come up.
    std::string display() const { return display_.empty() ? display_ : ":" + display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The window manager's side: a connection of its own that hears the client
// messages sent to the root window and writes what a manager writes.
class manager_side
{
public:
    manager_side() : c_(xcb_connect(nullptr, nullptr))
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    ~manager_side() { xcb_disconnect(c_); }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    }

    // The data of the next client message of that type about the window,
    // while the program's events are handled; empty after two seconds.
    std::optional<std::array<std::uint32_t, 5>> message(xcb_window_t window, const char *type)
    {
        const xcb_atom_t wanted = atom(type);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 2000) {
            QCoreApplication::processEvents();
            while (xcb_generic_event_t *event = xcb_poll_for_event(c_)) {
                std::optional<std::array<std::uint32_t, 5>> data;
                const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(event);
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && m->window == window && m->type == wanted) {
                    data.emplace();
                    std::memcpy(data->data(), m->data.data32, sizeof m->data.data32);
                }
                std::free(event);
                if (data)
                    return data;
            }
            QTest::qWait(10);
        }
        return std::nullopt;
    }

    // The action (1 add, 0 remove) of the next request about the state of
    // the window.
    std::optional<std::uint32_t> state_request(xcb_window_t window, const char *state)
    {
        const xcb_atom_t wanted = atom(state);
        while (const auto data = message(window, "_NET_WM_STATE")) {
            if ((*data)[1] == wanted)
                return (*data)[0];
        }
        return std::nullopt;
    }

    void set_frame_extents(xcb_window_t window, QMargins frame)
    {
        const std::uint32_t v[] = {std::uint32_t(frame.left()), std::uint32_t(frame.right()),
                                   std::uint32_t(frame.top()), std::uint32_t(frame.bottom())};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32,
                            4, v);
        xcb_flush(c_);
    }

    void set_cardinal(xcb_window_t window, const char *name, std::uint32_t value)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom(name), XCB_ATOM_CARDINAL, 32, 1, &value);
        sync();
    }

    // The configure event a manager sends of its own, telling where it put
    // the client window.
    void tell_position(xcb_window_t window, QPoint root_position)
    {
        xcb_configure_notify_event_t e{};
        e.response_type = XCB_CONFIGURE_NOTIFY;
        e.event = window;
        e.window = window;
        e.x = std::int16_t(root_position.x());
        e.y = std::int16_t(root_position.y());
        e.width = 100;
        e.height = 100;
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&e));
        xcb_flush(c_);
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t *c_;
};

xcb_connection_t *qt_connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char *name)
{
    xcb_connection_t *c = qt_connection();
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

QString atom_name(xcb_atom_t atom)
{
    xcb_connection_t *c = qt_connection();
    xcb_get_atom_name_reply_t *reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    const QString name =
        reply ? QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)) : QString();
    std::free(reply);
    return name;
}

// The raw 32-bit values of a property, or none where the window has none.
std::optional<QList<std::uint32_t>> raw_property(xcb_window_t window, const char *name)
{
    xcb_connection_t *c = qt_connection();
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(name), XCB_ATOM_ANY, 0, 64), nullptr);
    std::optional<QList<std::uint32_t>> values;
    if (reply && reply->type != XCB_ATOM_NONE && reply->format == 32) {
        const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        values = QList<std::uint32_t>(v, v + reply->value_len);
    }
    std::free(reply);
    return values;
}

QStringList atoms_of(xcb_window_t window, const char *name)
{
    QStringList names;
    for (std::uint32_t a : raw_property(window, name).value_or(QList<std::uint32_t>()))
        names << atom_name(a);
    return names;
}

// The X server's time of now, as an event carries it: the time of a
// property change on a window of a connection of its own.
xcb_timestamp_t server_time()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        const bool property = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (property)
            time = reinterpret_cast<const xcb_property_notify_event_t *>(event)->time;
        std::free(event);
        if (property)
            break;
    }
    xcb_disconnect(c);
    return time;
}

xcb_window_t id_of(QWidget &window)
{
    return xcb_window_t(window.winId());
}

constexpr std::uint32_t urgency_hint = 1u << 8;

} // namespace

Q_DECLARE_METATYPE(window_dressing)

class x11_window_tests : public QObject
{
    Q_OBJECT

private slots:
    void the_state_is_written_before_the_mapping_data();
    void the_state_is_written_before_the_mapping();
    void staying_above_is_asked_of_the_manager_and_kept();
    void a_spontaneous_show_leaves_what_the_manager_set();
    void a_window_shown_for_an_answer_carries_the_time_of_now();
    void what_the_manager_tells_reaches_the_window();
    void a_frame_told_at_the_mapping_centres_the_window_anew_data();
    void a_frame_told_at_the_mapping_centres_the_window_anew();
    void the_windows_are_dressed_before_their_hooks_run();
};

void x11_window_tests::the_state_is_written_before_the_mapping_data()
{
    QTest::addColumn<window_dressing>("how");
    QTest::addColumn<bool>("above");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<std::optional<QList<std::uint32_t>>>("workspace");
    QTest::addColumn<QStringList>("types");
    using workspace = std::optional<QList<std::uint32_t>>;
    QTest::newRow("the main window") << window_dressing{.main_window = true, .centred = true} << false
                                     << QStringList() << workspace() << QStringList{"_NET_WM_WINDOW_TYPE_NORMAL"};
    QTest::newRow("the alert, kept above")
        << window_dressing{.centred = true, .on_task_bar = false, .never_minimised = true} << true
        << QStringList{"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"} << workspace()
        << QStringList{"_NET_WM_WINDOW_TYPE_NORMAL"};
    QTest::newRow("the interface window")
        << window_dressing{.on_task_bar = false, .tool_window = true, .on_every_workspace = true,
                           .takes_focus = false, .never_minimised = true}
        << true << QStringList{"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY"}
        << workspace(QList<std::uint32_t>{0xFFFFFFFF})
        << QStringList{"_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_NORMAL"};
}

void x11_window_tests::the_state_is_written_before_the_mapping()
{
    QFETCH(window_dressing, how);
    QFETCH(bool, above);
    QFETCH(QStringList, states);
    QFETCH(std::optional<QList<std::uint32_t>>, workspace);
    QFETCH(QStringList, types);
    window_dresser dresser;
    QWidget window;
    window.resize(200, 100);
    dresser.dress(window, how);
    x11_window *dressed = x11_window::of(window);
    QVERIFY(dressed);
    dressed->keep_above(above);
    window.show();
    const xcb_window_t id = id_of(window);
    QCOMPARE(dressed->id(), id);

    QCOMPARE(atoms_of(id, "_NET_WM_STATE"), states);
    QCOMPARE(raw_property(id, "_NET_WM_DESKTOP"), workspace);
    QCOMPARE(atoms_of(id, "_NET_WM_WINDOW_TYPE"), types);
    // A window that never takes the keyboard says so in its input hint.
    const QList<std::uint32_t> hints = raw_property(id, "WM_HINTS").value_or(QList<std::uint32_t>{0, 0});
    QCOMPARE(bool(hints.value(0) & 1) && hints.value(1) == 0, !how.takes_focus);
}

void x11_window_tests::staying_above_is_asked_of_the_manager_and_kept()
{
    window_dresser dresser;
    QWidget window;
    window.resize(200, 100);
    dresser.dress(window, {.centred = true});
    window.show();
    const xcb_window_t id = id_of(window);
    QVERIFY(!atoms_of(id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));

    // On a mapped window, the manager is asked to add the state.
    manager_side manager;
    window_stacking().set_always_on_top(window, true);
    QCOMPARE(manager.state_request(id, "_NET_WM_STATE_ABOVE"), std::optional(1u));

    // The manager drops a withdrawn window's state; the next showing writes
    // it before the mapping.
    window.hide();
    xcb_delete_property(qt_connection(), id, atom("_NET_WM_STATE"));
    window.show();
    QVERIFY(atoms_of(id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
}

// Some managers flash a new window's state, Normal, Iconic and Normal
// again, as they take it on, and Qt hides and shows the widget
// spontaneously: nothing the program did, so what the manager has set on
// the window, its workspace among it, stays.
void x11_window_tests::a_spontaneous_show_leaves_what_the_manager_set()
{
    window_dresser dresser;
    QWidget window;
    window.resize(200, 100);
    dresser.dress(window, {.centred = true, .on_task_bar = false, .never_minimised = true});
    window.show();
    const xcb_window_t id = id_of(window);
    QCOMPARE(raw_property(id, "_NET_WM_DESKTOP"), std::nullopt);
    manager_side manager;
    manager.set_cardinal(id, "_NET_WM_DESKTOP", 1);
    const QRect place = window.geometry();
    for (QEvent::Type type : {QEvent::Hide, QEvent::Show}) {
        QEvent event(type);
        // As Qt delivers an event of the window system's: sendEvent() would
        // mark it the program's own.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(&window, &event);
    }
    QCOMPARE(raw_property(id, "_NET_WM_DESKTOP"), std::optional(QList<std::uint32_t>{1}));
    QCOMPARE(window.geometry(), place);
    // The program's own showing clears it, so that the window comes on the
    // workspace the person is on.
    window.hide();
    window.show();
    QCOMPARE(raw_property(id, "_NET_WM_DESKTOP"), std::nullopt);
}

void x11_window_tests::a_window_shown_for_an_answer_carries_the_time_of_now()
{
    window_dresser dresser;
    QWidget window;
    window.resize(200, 100);
    dresser.dress(window, {.centred = true, .on_task_bar = false});
    const xcb_window_t id = id_of(window);
    // Where a manager reads it, Qt writes its own user time, the time of
    // the last event it handled, on a window it names.
    xcb_change_property(qt_connection(), XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_USER_TIME_WINDOW"),
                        XCB_ATOM_WINDOW, 32, 1, &id);
    manager_side manager;
    const xcb_timestamp_t before = server_time();
    window_showing().show_for_answer(window);
    const xcb_timestamp_t after = server_time();

    // Its own user time, the server's time as it was shown, not on the
    // window Qt names for it.
    const auto activation = manager.message(id, "_NET_ACTIVE_WINDOW");
    QVERIFY2(activation, "no request to activate the window once it was mapped");
    QCOMPARE((*activation)[0], 1u);
    QVERIFY2(before <= (*activation)[1] && (*activation)[1] <= after,
             qPrintable(QString("user time %1, the server's time %2 before the showing and %3 after")
                            .arg((*activation)[1]).arg(before).arg(after)));
    QCOMPARE(raw_property(id, "_NET_WM_USER_TIME"), std::optional(QList<std::uint32_t>{(*activation)[1]}));
    QCOMPARE(raw_property(id, "_NET_WM_USER_TIME_WINDOW"), std::nullopt);

    // Nobody activates it here: once the manager has had its time, the
    // window asks for attention.
    QCOMPARE(manager.state_request(id, "_NET_WM_STATE_DEMANDS_ATTENTION"), std::optional(1u));
    QTRY_VERIFY(raw_property(id, "WM_HINTS").value_or(QList<std::uint32_t>{0}).value(0) & urgency_hint);
    // Taken back as the window goes.
    window.hide();
    QTRY_VERIFY(!(raw_property(id, "WM_HINTS").value_or(QList<std::uint32_t>{0}).value(0) & urgency_hint));
}

void x11_window_tests::what_the_manager_tells_reaches_the_window()
{
    window_dresser dresser;
    QWidget window;
    window.resize(200, 100);
    manager_side manager;
    dresser.dress(window, {.main_window = true, .centred = true});
    x11_window &dressed = *x11_window::of(window);
    const xcb_window_t id = dressed.id();
    QVERIFY(manager.message(id, "_NET_REQUEST_FRAME_EXTENTS"));

    QSignalSpy frames(&dressed, &x11_window::frame_told);
    // An answer of no frame at all, as some managers give before they map
    // the window, is no frame told.
    manager.set_frame_extents(id, QMargins());
    manager.set_frame_extents(id, QMargins(1, 20, 1, 5));
    QVERIFY(frames.wait(2000));
    QCOMPARE(frames.takeFirst().at(0).value<QMargins>(), QMargins(1, 20, 1, 5));
    QCOMPARE(dressed.frame_extents(), std::optional(QMargins(1, 20, 1, 5)));
    // And the next window starts from it.
    QCOMPARE(dresser.manager().last_frame(), std::optional(QMargins(1, 20, 1, 5)));
    // The same frame written again, as a manager does at the mapping,
    // tells nothing new; another one is followed, and an all-zero one is
    // not.
    manager.set_frame_extents(id, QMargins(1, 20, 1, 5));
    QTest::qWait(100);
    QCOMPARE(frames.count(), 0);
    manager.set_frame_extents(id, QMargins(5, 29, 5, 5));
    QVERIFY(frames.wait(2000));
    QCOMPARE(frames.takeFirst().at(0).value<QMargins>(), QMargins(5, 29, 5, 5));
    QCOMPARE(dressed.frame_extents(), std::optional(QMargins(5, 29, 5, 5)));
    QCOMPARE(dresser.manager().last_frame(), std::optional(QMargins(5, 29, 5, 5)));
    manager.set_frame_extents(id, QMargins());
    QTest::qWait(100);
    QCOMPARE(frames.count(), 0);
    QCOMPARE(dressed.frame_extents(), std::optional(QMargins(5, 29, 5, 5)));

    QVERIFY(!dressed.mapped());
    window.show();
    QTRY_VERIFY(dressed.mapped());
    // The manager says it put the client window one frame's corner on from
    // where it was asked to go: it places the frame there, as i3 does.
    const QPoint asked = window.geometry().topLeft();
    QVERIFY(!dresser.manager().frame_goes_where_client_asked());
    QSignalSpy placed(&dressed, &x11_window::placed_by_manager);
    manager.tell_position(id, asked + QPoint(5, 29));
    QVERIFY(placed.wait(2000));
    QCOMPARE(placed.takeFirst().at(0).toPoint(), asked + QPoint(5, 29));
    QCOMPARE(dressed.reported_position(), std::optional(asked + QPoint(5, 29)));
    QVERIFY(dresser.manager().frame_goes_where_client_asked());
    window.hide();
    QTRY_VERIFY(!dressed.mapped());
}

void x11_window_tests::a_frame_told_at_the_mapping_centres_the_window_anew_data()
{
    QTest::addColumn<std::optional<QPoint>>("moved_to");
    QTest::addColumn<QPoint>("place");
    // A 200x100 client area on the 1280x1024 screen: centred with no frame
    // at (540, 462); with a title bar of 39 its outer rectangle 200x139 is
    // centred at (540, 442.5), the client area 39 lower.
    QTest::newRow("nobody moved it") << std::optional<QPoint>() << QPoint(540, 482);
    QTest::newRow("the person moved it") << std::optional(QPoint(100, 80)) << QPoint(100, 80);
}

// The manager answers the request with no frame, and tells the real one
// only as it maps the window.
void x11_window_tests::a_frame_told_at_the_mapping_centres_the_window_anew()
{
    QFETCH(std::optional<QPoint>, moved_to);
    QFETCH(QPoint, place);
    manager_side manager;
    window_dresser dresser;
    QWidget window;
    window.resize(200, 100);
    dresser.dress(window, {.main_window = true, .centred = true});
    x11_window &dressed = *x11_window::of(window);
    const xcb_window_t id = dressed.id();
    QVERIFY(manager.message(id, "_NET_REQUEST_FRAME_EXTENTS"));
    manager.set_frame_extents(id, QMargins());
    window.show();
    QTRY_VERIFY(dressed.mapped());
    QCOMPARE(window.geometry(), QRect(540, 462, 200, 100));
    if (moved_to) {
        manager.tell_position(id, *moved_to);
        QTRY_COMPARE(window.geometry().topLeft(), *moved_to);
    }
    QSignalSpy frames(&dressed, &x11_window::frame_told);
    manager.set_frame_extents(id, QMargins(0, 39, 0, 0));
    QVERIFY(frames.wait(2000));
    QTest::qWait(100);
    QCOMPARE(window.geometry().topLeft(), place);
}

void x11_window_tests::the_windows_are_dressed_before_their_hooks_run()
{
    window_set finestre;
    run_state state;
    fake_clock clock;
    scripted_pump pump{clock};
    recording_sound sound;
    window_stacking stacking;
    window_showing showing;
    recording_messages messages;
    fake_exit exit;
    recording_inhibitor inhibitor;
    recording_notifier notifier;
    recording_screen screen;
    platform_services services{clock, pump, sound, stacking, showing, messages, exit, inhibitor, notifier, screen};
    timer_logic logic{finestre, services, state};
    window_dresser dresser;
    // The bindings first: the interface window's load handler stacks it as
    // it is created, which it can only do dressed.
    bind_events(finestre, logic, clock);
    dress_for_desktop(finestre, dresser);

    auto &display = *finestre.Display;
    QCOMPARE(display.findChildren<x11_window *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    display.show();
    QVERIFY(atoms_of(id_of(display), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    for (QWidget *window : std::initializer_list<QWidget *>{&*finestre.Form1, &*finestre.Interfaccia, &*finestre.OKK})
        QCOMPARE(window->findChildren<x11_window *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

int main(int argc, char *argv[])
{
    const private_x_server server;
    if (server.display().empty()) {
        std::fprintf(stderr, "Xvfb did not come up\n");
        return 1;
    }
    qputenv("DISPLAY", server.display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int code;
    {
        QApplication app(argc, argv);
        x11_window_tests tests;
        code = QTest::qExec(&tests, argc, argv);
    }
    return code;
}

#include "x11_window_tests.moc"
