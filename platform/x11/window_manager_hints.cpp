#include "window_manager_hints.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

xcb_connection_t *x11_connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return value;
}

xcb_window_t native_window(QWidget &window)
{
    // The QWindow knows the native window that is current; QWidget::winId()
    // would make one when there is none yet.
    window.winId();
    return xcb_window_t(window.windowHandle()->winId());
}

xcb_window_t root_of(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Runs an action each time the window receives an event of the given type:
// Show comes just before the window is mapped, ShowToParent just after.
class on_event : public QObject
{
public:
    on_event(QWidget &window, QEvent::Type type, std::function<void(QWidget &)> action)
        : QObject(&window), type_(type), action_(std::move(action))
    {
        window.installEventFilter(this);
    }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == type_ && watched == parent())
            action_(*static_cast<QWidget *>(watched));
        return false;
    }

    QEvent::Type type_;
    std::function<void(QWidget &)> action_;
};

// Runs an action on the native window at every such event, on X11 only.
void on_each_x11(QWidget &window, QEvent::Type type, std::function<void(xcb_connection_t *, xcb_window_t)> action)
{
    new on_event(window, type, [action = std::move(action)](QWidget &w) {
        if (xcb_connection_t *c = x11_connection()) {
            action(c, native_window(w));
            xcb_flush(c);
        }
    });
}

// The window manager drops _NET_WM_STATE when a window is withdrawn, so
// states of our own are written again before every mapping; Qt merges its
// own states into what it finds there.
void on_each_x11_show(QWidget &window, std::function<void(xcb_connection_t *, xcb_window_t)> action)
{
    on_each_x11(window, QEvent::Show, std::move(action));
}

std::vector<xcb_atom_t> atom_list(xcb_connection_t *c, xcb_window_t window, xcb_atom_t list)
{
    auto *reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, list, XCB_ATOM_ATOM, 0, 4096), nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        atoms.assign(data, data + reply->value_len);
    }
    std::free(reply);
    return atoms;
}

bool holds_atom(xcb_connection_t *c, xcb_window_t window, xcb_atom_t list, xcb_atom_t wanted)
{
    const std::vector<xcb_atom_t> atoms = atom_list(c, window, list);
    return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

bool supported(xcb_connection_t *c, const char *name)
{
    return holds_atom(c, root_of(c), atom(c, "_NET_SUPPORTED"), atom(c, name));
}

// Writes one state into the _NET_WM_STATE of an unmapped window, or takes it out.
void set_unmapped_state(xcb_connection_t *c, xcb_window_t window, const char *name, bool on)
{
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t wanted = atom(c, name);
    std::vector<xcb_atom_t> atoms = atom_list(c, window, state);
    const bool held = std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
    if (held == on)
        return;
    if (on)
        atoms.push_back(wanted);
    else
        atoms.erase(std::remove(atoms.begin(), atoms.end(), wanted), atoms.end());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        std::uint32_t(atoms.size()), atoms.data());
}

// Asks the window manager for a change of a mapped window's state.
void request_state(xcb_connection_t *c, xcb_window_t window, const char *name, bool on)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(c, "_NET_WM_STATE");
    message.data.data32[0] = on ? 1 : 0;
    message.data.data32[1] = atom(c, name);
    message.data.data32[3] = 1; // from an application
    xcb_send_event(c, 0, root_of(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
}

void set_property(xcb_connection_t *c, xcb_window_t window, const char *name, const char *type,
                  std::uint8_t format, std::uint32_t length, const void *data)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, name), atom(c, type), format, length, data);
}

// Calls back for the X events that reach Qt, before Qt handles them.
class x11_event_watch : public QAbstractNativeEventFilter
{
public:
    explicit x11_event_watch(std::function<void(const xcb_generic_event_t &)> seen) : seen_(std::move(seen))
    {
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
    }
    ~x11_event_watch() override
    {
        if (auto *dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
    }

private:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type == "xcb_generic_event_t")
            seen_(*static_cast<const xcb_generic_event_t *>(message));
        return false;
    }

    std::function<void(const xcb_generic_event_t &)> seen_;
};

bool is_property_change(const xcb_generic_event_t &event, xcb_window_t window, xcb_atom_t property)
{
    if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
    return notify.window == window && notify.atom == property;
}

// Qt takes the time it writes as a window's user time, and sends with an
// activation request, from the last event it has handled that carried one.
// A property change on our own window brings the X server's time of now;
// Qt has learnt it once it has handled that change.
void take_time_of_now(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_atom_t marker = atom(c, "_VORLIX_TIMER_NOW");
    bool handled = false;
    {
        x11_event_watch watch([&](const xcb_generic_event_t &event) {
            handled = handled || is_property_change(event, window, marker);
        });
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, marker, XCB_ATOM_INTEGER, 32, 0, nullptr);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        QElapsedTimer waited;
        waited.start();
        // The event is on its way already; Qt hands it on within microseconds.
        while (!handled && waited.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

std::optional<QMargins> frame_extents(xcb_connection_t *c, xcb_window_t window)
{
    auto *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QMargins> margins;
    if (reply && reply->format == 32 && reply->value_len == 4) {
        const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        margins = QMargins{int(v[0]), int(v[2]), int(v[1]), int(v[3])};
    }
    std::free(reply);
    return margins;
}

void request_frame_extents(xcb_connection_t *c, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, root_of(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

// What the program has learnt about the window manager's frames.
struct frame_knowledge
{
    // The last frame a window of ours was given: the best guess for the
    // next one before its own frame is known.
    QMargins last;
    // Set once a request went unanswered: later windows do not wait for one.
    bool unanswered = false;
};

frame_knowledge &frames()
{
    static frame_knowledge known;
    return known;
}

// Places the window so that its outer rectangle is centred on its screen.
void centre(QWidget &w, QMargins frame)
{
    // The frame is given in device pixels; the widget works in logical ones.
    const qreal ratio = w.devicePixelRatioF();
    frame = QMargins(qRound(frame.left() / ratio), qRound(frame.top() / ratio), qRound(frame.right() / ratio),
                     qRound(frame.bottom() / ratio));
    const QSize outer = w.size().grownBy(frame);
    const QRect screen = (w.screen() ? w.screen() : QGuiApplication::primaryScreen())->geometry();
    const QPoint outer_corner =
        screen.topLeft() + QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    w.setGeometry(QRect(outer_corner + QPoint(frame.left(), frame.top()), w.size()));
}

// Centres the window once: by the frame the manager announced when it has
// answered in time, otherwise by the best guess, corrected as soon as the
// manager sets the window's own frame.
class centring : public QObject
{
public:
    explicit centring(QWidget &window) : QObject(&window)
    {
        if (xcb_connection_t *c = x11_connection()) {
            id_ = native_window(window);
            if (!frames().unanswered && supported(c, "_NET_REQUEST_FRAME_EXTENTS")) {
                request_frame_extents(c, id_);
                asked_ = true;
            }
        }
        window.installEventFilter(this);
    }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || watched != parent())
            return false;
        auto &w = *static_cast<QWidget *>(watched);
        w.removeEventFilter(this);
        xcb_connection_t *c = x11_connection();
        if (!c) {
            centre(w, {});
            return false;
        }
        std::optional<QMargins> frame = answer(c);
        if (frame) {
            frames().last = *frame;
            centre(w, *frame);
            return false;
        }
        centre(w, frames().last);
        const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
        watch_.emplace([this, &w, c, extents](const xcb_generic_event_t &e) {
            if (!is_property_change(e, id_, extents))
                return;
            if (const std::optional<QMargins> own = frame_extents(c, id_)) {
                if (*own != frames().last)
                    centre(w, *own);
                frames().last = *own;
                QMetaObject::invokeMethod(this, [this] { watch_.reset(); }, Qt::QueuedConnection);
            }
        });
        return false;
    }

    // The frame the manager has announced, waiting a little for an answer
    // that is on its way; a manager that does not answer is not asked again.
    std::optional<QMargins> answer(xcb_connection_t *c)
    {
        std::optional<QMargins> frame = frame_extents(c, id_);
        if (frame || !asked_)
            return frame;
        QElapsedTimer waited;
        waited.start();
        while (!(frame = frame_extents(c, id_)) && waited.elapsed() < 50)
            QThread::msleep(1);
        if (!frame)
            frames().unanswered = true;
        return frame;
    }

    xcb_window_t id_ = XCB_WINDOW_NONE;
    bool asked_ = false;
    std::optional<x11_event_watch> watch_;
};

// The client window's place at the last hiding, given back before the next
// showing: some managers move the client window of a withdrawn window to
// where its frame was.
class place_keeper : public QObject
{
public:
    explicit place_keeper(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        auto &w = *static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Hide && !w.isMinimized()) {
            place_ = w.geometry();
        } else if (event->type() == QEvent::Show && place_ && w.geometry() != *place_) {
            w.setGeometry(*place_);
        }
        return false;
    }

    std::optional<QRect> place_;
};

// Sets or clears the urgency hint in the window's WM_HINTS.
void set_urgency(xcb_connection_t *c, xcb_window_t window, bool urgent)
{
    constexpr std::uint32_t urgency_hint = 1u << 8;
    auto *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
    std::uint32_t hints[9] = {};
    if (reply && reply->format == 32)
        std::memcpy(hints, xcb_get_property_value(reply), std::min<std::uint32_t>(reply->value_len, 9) * 4);
    std::free(reply);
    const std::uint32_t flags = urgent ? hints[0] | urgency_hint : hints[0] & ~urgency_hint;
    if (flags == hints[0])
        return;
    hints[0] = flags;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_flush(c);
}

// Takes the request for attention back once the person has the window.
class attention_end : public QObject
{
public:
    explicit attention_end(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Hide)) {
            if (xcb_connection_t *c = x11_connection()) {
                const xcb_window_t id = native_window(*static_cast<QWidget *>(watched));
                set_urgency(c, id, false);
                if (event->type() == QEvent::WindowActivate)
                    request_state(c, id, "_NET_WM_STATE_DEMANDS_ATTENTION", false);
                xcb_flush(c);
            }
            deleteLater();
            static_cast<QWidget *>(watched)->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

void centre_when_first_shown(QWidget &window)
{
    new centring(window);
}

void keep_place_when_hidden(QWidget &window)
{
    new place_keeper(window);
}

void keep_off_taskbar(QWidget &window)
{
    on_each_x11_show(window, [](xcb_connection_t *c, xcb_window_t id) {
        set_unmapped_state(c, id, "_NET_WM_STATE_SKIP_TASKBAR", true);
    });
    // A window hidden and at once shown again may be mapped before the
    // manager has withdrawn it; withdrawing clears the states it carries, so
    // the manager is asked again once it has the window.
    on_each_x11(window, QEvent::ShowToParent, [](xcb_connection_t *c, xcb_window_t id) {
        request_state(c, id, "_NET_WM_STATE_SKIP_TASKBAR", true);
    });
}

void show_no_title(QWidget &window)
{
    on_each_x11_show(window, [](xcb_connection_t *c, xcb_window_t id) {
        set_property(c, id, "_NET_WM_NAME", "UTF8_STRING", 8, 0, "");
        set_property(c, id, "WM_NAME", "STRING", 8, 0, "");
    });
}

void show_as_tool_window(QWidget &window)
{
    // Qt writes the type only when it makes the native window, as a normal
    // window's; the manager reads it when it takes the window on.
    on_each_x11_show(window, [](xcb_connection_t *c, xcb_window_t id) {
        const xcb_atom_t types[] = {atom(c, "_NET_WM_WINDOW_TYPE_UTILITY"), atom(c, "_NET_WM_WINDOW_TYPE_NORMAL")};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
    });
}

bool keep_above(QWidget &window, bool above)
{
    xcb_connection_t *c = x11_connection();
    if (!c || !window.windowHandle() || !window.windowHandle()->handle())
        return false;
    static const char *const hooked = "vorlix_kept_above";
    if (!window.property(hooked).toBool()) {
        window.setProperty(hooked, true);
        const auto above = [&window] { return bool(window.windowFlags() & Qt::WindowStaysOnTopHint); };
        on_each_x11_show(window, [above](xcb_connection_t *c, xcb_window_t id) {
            set_unmapped_state(c, id, "_NET_WM_STATE_ABOVE", above());
        });
        on_each_x11(window, QEvent::ShowToParent, [above](xcb_connection_t *c, xcb_window_t id) {
            request_state(c, id, "_NET_WM_STATE_ABOVE", above());
        });
    }
    if (window.isVisible()) {
        request_state(c, native_window(window), "_NET_WM_STATE_ABOVE", above);
        xcb_flush(c);
    }
    return true;
}

void take_fresh_user_time(QWidget &window)
{
    if (xcb_connection_t *c = x11_connection())
        take_time_of_now(c, native_window(window));
}

void ask_attention_unless_active(QWidget &window)
{
    if (!window.isVisible() || window.isActiveWindow())
        return;
    QApplication::alert(&window);
    if (xcb_connection_t *c = x11_connection()) {
        // Qt asks only once until the window is activated; the manager
        // forgets the state when the window is hidden.
        const xcb_window_t id = native_window(window);
        request_state(c, id, "_NET_WM_STATE_DEMANDS_ATTENTION", true);
        set_urgency(c, id, true);
        new attention_end(window);
    }
}
