#include "x11_window.h"

#include "frame_geometry.h"
#include "server_time.h"
#include "window_dresser.h"
#include "x11_properties.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

constexpr std::uint32_t every_workspace = 0xFFFFFFFF;

// Well within the half second in which a minimised window must be back.
constexpr int settling_time_ms = 150;

QList<QRect> monitors()
{
    QList<QRect> all;
    for (const QScreen *screen : QGuiApplication::screens())
        all.append(screen->geometry());
    return all;
}

} // namespace

x11_window::x11_window(QWidget &window, const window_dressing &how, window_dresser &dresser)
    : QObject(&window), window_(window), how_(how), dresser_(dresser), x_(x11_connection::current())
{
    window.installEventFilter(this);
    if (!how_.takes_focus) {
        // Before the native window is made: Qt then writes the input hint
        // off, and asks for no activation at its showings.
        window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        window.setAttribute(Qt::WA_ShowWithoutActivating);
    }
    if (!x_)
        return;
    // Makes the native window now, so that the manager's answer about the
    // frame comes in while the window is made ready.
    id_ = native_window(window);
    if (!how_.takes_focus)
        refuse_focus_offers();
    // Only the windows placed by their frame ask for it; a tool window's
    // frame is no guess for the others'.
    if (placed_by_frame())
        send_to_window_manager(*x_, id_, x_->atom(x11_atom::net_request_frame_extents));
    x_->flush();
    watch_.emplace([this](const xcb_generic_event_t &event) { seen(event); });
}

// Qt lists WM_TAKE_FOCUS among the protocols of every window it makes,
// which with the input hint off says that the window sets the focus itself
// when offered it (ICCCM's globally active model): sway then gives it the
// focus as it maps it, only offers it the X focus, which the window does not
// take, and the keyboard goes nowhere. Qt's list without it makes the window
// one that takes no input. Qt writes its list only as it makes the native
// window.
void x11_window::refuse_focus_offers()
{
    std::vector<xcb_atom_t> protocols = {x_->atom(x11_atom::wm_delete_window), x_->atom(x11_atom::net_wm_ping)};
    // Where Qt lists it: the server has the SYNC extension.
    const xcb_query_extension_reply_t *sync = xcb_get_extension_data(x_->get(), &xcb_sync_id);
    if (sync && sync->present)
        protocols.push_back(x_->atom(x11_atom::net_wm_sync_request));
    set_atom_list(x_->get(), id_, x_->atom(x11_atom::wm_protocols), protocols);
}

bool x11_window::placed_by_frame() const
{
    return how_.centred || how_.main_window;
}

std::optional<QMargins> x11_window::best_frame() const
{
    return own_frame_ ? own_frame_ : dresser_.last_frame;
}

x11_window *x11_window::of(QWidget &window)
{
    return window.findChild<x11_window *>(QString(), Qt::FindDirectChildrenOnly);
}

bool x11_window::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &window_)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        before_mapping();
        break;
    case QEvent::ShowToParent:
        after_mapping_request();
        break;
    case QEvent::Hide:
        hidden();
        break;
    case QEvent::WindowActivate:
        if (attention_)
            attention_->window_activated();
        break;
    case QEvent::WindowStateChange:
        if (how_.never_minimised && window_.isVisible() && window_.isMinimized())
            // Once the manager is done: one that hides the windows of a
            // workspace the person leaves may say so before it names the
            // new workspace.
            QTimer::singleShot(settling_time_ms, this, [this] { take_back_from_minimised(); });
        break;
    default:
        break;
    }
    return false;
}

void x11_window::before_mapping()
{
    if (x_) {
        std::vector<xcb_atom_t> states;
        if (!how_.on_task_bar)
            states.push_back(x_->atom(x11_atom::net_wm_state_skip_taskbar));
        if (above_)
            states.push_back(x_->atom(x11_atom::net_wm_state_above));
        if (how_.on_every_workspace)
            states.push_back(x_->atom(x11_atom::net_wm_state_sticky));
        set_atom_list(x_->get(), id_, x_->atom(x11_atom::net_wm_state), states);
        // A manager may leave the workspace of a withdrawn window on it, and
        // take it on again there, out of the person's sight.
        if (how_.on_every_workspace)
            set_cardinal(x_->get(), id_, x_->atom(x11_atom::net_wm_desktop), every_workspace);
        else
            xcb_delete_property(x_->get(), id_, x_->atom(x11_atom::net_wm_desktop));
        if (how_.tool_window) {
            // Qt writes the type only when it makes the native window, as a
            // normal window's, and gives the utility type only to a Qt::Tool
            // window, which it makes transient for the program as a whole:
            // some managers hide such a window whenever another program is
            // active. The manager reads the type as it takes the window on.
            const xcb_atom_t types[] = {x_->atom(x11_atom::net_wm_window_type_utility),
                                        x_->atom(x11_atom::net_wm_window_type_normal)};
            set_atom_list(x_->get(), id_, x_->atom(x11_atom::net_wm_window_type), types);
            // Where Qt would show the program's name.
            set_text(x_->get(), id_, x_->atom(x11_atom::net_wm_name), x_->atom(x11_atom::utf8_string), "");
            set_text(x_->get(), id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "");
        }
    }
    if (!shown_before_) {
        shown_before_ = true;
        if (placed_by_frame())
            place_first();
    } else {
        give_back_place();
    }
    if (x_)
        x_->flush();
}

void x11_window::after_mapping_request()
{
    if (!x_)
        return;
    request_state(*x_, id_, x11_atom::net_wm_state_skip_taskbar, !how_.on_task_bar);
    request_state(*x_, id_, x11_atom::net_wm_state_above, above_);
    if (how_.on_every_workspace) {
        request_state(*x_, id_, x11_atom::net_wm_state_sticky, true);
        constexpr std::uint32_t from_an_application = 1;
        send_to_window_manager(*x_, id_, x_->atom(x11_atom::net_wm_desktop), {every_workspace, from_an_application});
    }
    if (answer_time_) {
        // Qt has just written its own user time, the time of the last event
        // it handled, on a window of its own that the manager reads in
        // place of ours; ours is the time of now.
        xcb_delete_property(x_->get(), id_, x_->atom(x11_atom::net_wm_user_time_window));
        set_cardinal(x_->get(), id_, x_->atom(x11_atom::net_wm_user_time), *answer_time_);
    }
    x_->flush();
}

void x11_window::hidden()
{
    if (!window_.isMinimized()) {
        place_ = window_.geometry();
        // As Qt has heard it from the server, the frame's moves included.
        if (const QScreen *screen = window_.screen())
            root_position_at_hiding_ =
                device_position(place_->topLeft(), screen->geometry(), window_.devicePixelRatioF());
        reported_position_at_hiding_ = reported_position_;
    }
    activation_pending_ = false;
    if (attention_)
        attention_->window_hidden();
}

void x11_window::place_first()
{
    QScreen *on = dresser_.screen_for(window_);
    if (!on)
        return;
    if (!x_) {
        centre(*on, {});
        return;
    }
    // A window made a while before its first showing has heard of its own
    // frame by then. The first window is built long enough for the
    // manager's answer to have come by its showing; later ones are shown as
    // they are made, and start from the frame the manager gave the one
    // before.
    if (own_frame_) {
        centre(*on, *own_frame_);
        return;
    }
    if (!dresser_.last_frame) {
        if (const std::optional<QMargins> frame = frame_extents(*x_, id_)) {
            dresser_.last_frame = frame;
            own_frame_ = frame;
            centre(*on, *frame);
            return;
        }
    }
    centre(*on, dresser_.last_frame.value_or(QMargins()));
    awaiting_own_frame_on_ = on;
}

void x11_window::centre_anew()
{
    if (QScreen *on = dresser_.screen_for(window_))
        centre(*on, best_frame().value_or(QMargins()));
}

void x11_window::keep_on_a_monitor()
{
    if (!window_.isVisible())
        return;
    const QRect outer = window_.frameGeometry();
    if (how_.main_window ? touches_a_monitor(outer, monitors()) : lies_on_one_monitor(outer, monitors()))
        return;
    centre_anew();
}

void x11_window::take_back_from_minimised()
{
    if (!window_.isVisible() || !window_.isMinimized())
        return;
    if (x_) {
        // Some managers mark the windows of the workspaces the person left
        // as they mark minimised ones, and Qt takes both for minimised; a
        // window that is not on every workspace comes back only when it is
        // known to be on the workspace the person is on.
        cardinal_property current(*x_, x_->root(), x_->atom(x11_atom::net_current_desktop));
        cardinal_property own(*x_, id_, x_->atom(x11_atom::net_wm_desktop));
        const std::optional<std::uint32_t> now = current.get();
        const std::optional<std::uint32_t> its = own.get();
        if (!how_.on_every_workspace && !(now && its && *its == *now))
            return;
    }
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    // A window that waits for an answer is brought back as it came: in
    // front, active, and with its keys held back for a moment.
    if (how_.takes_focus && x_)
        show_for_answer();
}

void x11_window::centre(QScreen &on, QMargins device_frame)
{
    place_client_at(centred_client_area(window_.size(), device_frame, on.geometry(), window_.devicePixelRatioF()));
}

void x11_window::place_client_at(const QRect &client)
{
    QRect asked = client;
    const std::optional<QMargins> frame = best_frame();
    // Only the place a window is taken on at: the manager moves a window it
    // has taken on by its client window.
    if (dresser_.frame_goes_where_client_asked && frame && !mapped_) {
        const qreal ratio = window_.devicePixelRatioF();
        asked.translate(-qRound(frame->left() / ratio), -qRound(frame->top() / ratio));
    }
    window_.setGeometry(asked);
    asked_place_ = client;
}

void x11_window::check_placement(QPoint root_position)
{
    const QRect asked = *std::exchange(asked_place_, std::nullopt);
    const std::optional<QMargins> frame = best_frame();
    const QScreen *screen = window_.screen();
    if (dresser_.frame_goes_where_client_asked || !frame || frame->isNull() || !screen)
        return;
    const QPoint asked_device = device_position(asked.topLeft(), screen->geometry(), window_.devicePixelRatioF());
    if (root_position - asked_device == QPoint(frame->left(), frame->top())) {
        dresser_.frame_goes_where_client_asked = true;
        // Once Qt has heard where the window went, or it would take the
        // place asked for as the place it has.
        QTimer::singleShot(0, this, [this, asked] { window_.setGeometry(asked); });
    }
}

// Some managers move the client window of a withdrawn window to where its
// frame was. A window shown again at once is mapped before the manager has
// withdrawn it, and before Qt has heard of that move; the manager then takes
// it on again where it put it, one title bar higher, so the place is asked
// for even where Qt believes the window is there.
void x11_window::give_back_place()
{
    if (!place_)
        return;
    // The outer rectangle there, by the frame Qt knows of.
    const QRect outer = window_.frameGeometry().translated(place_->topLeft() - window_.geometry().topLeft());
    if (!lies_on_one_monitor(outer, monitors())) {
        centre_anew();
        return;
    }
    if (dresser_.frame_goes_where_client_asked && x_ && reported_position_at_hiding_ && own_frame_) {
        // Where the manager will put the frame, so that the client window
        // comes back where the manager last said it had it, which Qt may
        // not have heard; Qt asks for it as it maps the window.
        const QPoint corner = *reported_position_at_hiding_ - QPoint(own_frame_->left(), own_frame_->top());
        const qreal ratio = window_.devicePixelRatioF();
        window_.setGeometry(QRect(QPoint(qRound(corner.x() / ratio), qRound(corner.y() / ratio)), window_.size()));
        return;
    }
    if (window_.geometry() != *place_) {
        place_client_at(*place_);
        return;
    }
    if (x_ && root_position_at_hiding_) {
        const std::uint32_t values[] = {std::uint32_t(root_position_at_hiding_->x()),
                                        std::uint32_t(root_position_at_hiding_->y())};
        xcb_configure_window(x_->get(), id_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    }
}

void x11_window::seen(const xcb_generic_event_t &event)
{
    switch (event_type(event)) {
    case XCB_PROPERTY_NOTIFY: {
        const auto &e = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        if (e.window != id_ || e.atom != x_->atom(x11_atom::net_frame_extents) || own_frame_
            || !placed_by_frame())
            return;
        if (const std::optional<QMargins> own = frame_extents(*x_, id_)) {
            if (awaiting_own_frame_on_ && own != dresser_.last_frame)
                centre(*awaiting_own_frame_on_, *own);
            dresser_.last_frame = own;
            own_frame_ = own;
            awaiting_own_frame_on_.clear();
        }
        return;
    }
    case XCB_CONFIGURE_NOTIFY: {
        // A manager tells where it put the client window in a configure
        // event of its own, in the root window's coordinates.
        const auto &e = reinterpret_cast<const xcb_configure_notify_event_t &>(event);
        if (e.window != id_ || !sent_by_a_client(event))
            return;
        reported_position_ = QPoint(e.x, e.y);
        if (asked_place_)
            check_placement(*reported_position_);
        return;
    }
    case XCB_MAP_NOTIFY:
        if (reinterpret_cast<const xcb_map_notify_event_t &>(event).window == id_) {
            mapped_ = true;
            if (activation_pending_)
                request_activation();
        }
        return;
    case XCB_UNMAP_NOTIFY:
        if (reinterpret_cast<const xcb_unmap_notify_event_t &>(event).window == id_)
            mapped_ = false;
        return;
    default:
        return;
    }
}

void x11_window::keep_above(bool above)
{
    above_ = above;
    if (x_ && window_.isVisible()) {
        request_state(*x_, id_, x11_atom::net_wm_state_above, above);
        x_->flush();
    }
}

void x11_window::show_for_answer()
{
    // The time of now, so that focus-stealing prevention weighs the window
    // against the person's latest input rather than against the last event
    // the program handled, minutes ago.
    const xcb_timestamp_t now = server_time_now(*x_);
    if (now != XCB_CURRENT_TIME)
        answer_time_ = now;
    activation_pending_ = true;
    if (window_.isVisible()) {
        if (answer_time_)
            set_cardinal(x_->get(), id_, x_->atom(x11_atom::net_wm_user_time), *answer_time_);
        window_.raise();
        if (mapped_)
            request_activation();
    } else {
        // A window that appears is mapped on top already.
        window_.show();
    }
    attention_ = std::make_unique<attention_request>(window_, *x_, id_);
}

void x11_window::request_activation()
{
    activation_pending_ = false;
    constexpr std::uint32_t from_an_application = 1;
    const QWidget *active = QApplication::activeWindow();
    const std::uint32_t active_id = active && active->windowHandle() ? std::uint32_t(active->windowHandle()->winId()) : 0;
    send_to_window_manager(*x_, id_, x_->atom(x11_atom::net_active_window),
                           {from_an_application, answer_time_.value_or(XCB_CURRENT_TIME), active_id, 0, 0});
    x_->flush();
}
