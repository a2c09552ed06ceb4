#include "x11_window.h"

#include "server_time.h"
#include "x11_event_watch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb_icccm.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t every_workspace = 0xFFFFFFFF;

// The frame in a reply, if it holds one.
std::optional<QMargins> frame_in(xcb_get_property_reply_t *reply)
{
    xcb_ewmh_get_extents_reply_t extents;
    if (!reply || !xcb_ewmh_get_frame_extents_from_reply(&extents, reply))
        return std::nullopt;
    return QMargins{int(extents.left), int(extents.top), int(extents.right), int(extents.bottom)};
}

} // namespace

x11_window::x11_window(QWidget &window, const window_dressing &how, x11_connection &x)
    : QObject(&window), window_(window), how_(how), x_(x), id_(native_window(window))
{
    window.installEventFilter(this);
    frame_poll_.setSingleShot(true);
    connect(&frame_poll_, &QTimer::timeout, this, &x11_window::take_frame_reply);
    if (!how_.takes_focus)
        refuse_focus_offers();
    x_.events().add(id_, this);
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
    xcb_ewmh_connection_t &ewmh = x_.ewmh();
    std::vector<xcb_atom_t> protocols = {x_.atom(x11_atom::wm_delete_window), ewmh._NET_WM_PING};
    // Where Qt lists it: the server has the SYNC extension.
    const xcb_query_extension_reply_t *sync = xcb_get_extension_data(x_.get(), &xcb_sync_id);
    if (sync && sync->present)
        protocols.push_back(ewmh._NET_WM_SYNC_REQUEST);
    xcb_icccm_set_wm_protocols(x_.get(), id_, ewmh.WM_PROTOCOLS, std::uint32_t(protocols.size()), protocols.data());
}

x11_window::~x11_window()
{
    x_.events().remove(id_);
    if (frame_cookie_)
        xcb_discard_reply(x_.get(), frame_cookie_->sequence);
}

x11_window *x11_window::of(QWidget &window)
{
    return window.findChild<x11_window *>(QString(), Qt::FindDirectChildrenOnly);
}

x11_window &dressed_on_x11(QWidget &window)
{
    x11_window *dressed = x11_window::of(window);
    if (!dressed)
        qFatal("The window %s is used on X11 without its dressing", qPrintable(window.objectName()));
    return *dressed;
}

void x11_window::request_frame_extents()
{
    frame_requested_ = true;
    xcb_ewmh_request_frame_extents(&x_.ewmh(), x11_connection::screen, id_);
    x_.flush();
}

std::optional<QMargins> x11_window::read_frame_extents()
{
    if (frame_)
        return frame_;
    // The read already asked for, if any.
    const xcb_get_property_cookie_t cookie =
        frame_cookie_ ? *std::exchange(frame_cookie_, std::nullopt) : xcb_ewmh_get_frame_extents(&x_.ewmh(), id_);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(x_.get(), cookie, nullptr);
    if (const std::optional<QMargins> frame = frame_in(reply); frame && !frame->isNull())
        frame_ = frame;
    std::free(reply);
    return frame_;
}

// The manager writes the frame again at every mapping, mostly as it was: it
// is read without waiting for the reply, which is taken once it is in.
void x11_window::frame_changed()
{
    if (frame_cookie_)
        xcb_discard_reply(x_.get(), frame_cookie_->sequence);
    frame_cookie_ = xcb_ewmh_get_frame_extents(&x_.ewmh(), id_);
    x_.flush();
    frame_poll_.start(0);
}

void x11_window::take_frame_reply()
{
    if (!frame_cookie_)
        return;
    void *reply = nullptr;
    if (!xcb_poll_for_reply(x_.get(), frame_cookie_->sequence, &reply, nullptr)) {
        frame_poll_.start(1);
        return;
    }
    frame_cookie_.reset();
    told(frame_in(static_cast<xcb_get_property_reply_t *>(reply)));
    std::free(reply);
}

void x11_window::told(std::optional<QMargins> frame)
{
    if (!frame || frame->isNull() || frame == frame_)
        return;
    frame_ = frame;
    emit frame_told(*frame_);
}

void x11_window::move_client_window(QPoint root_position)
{
    const std::uint32_t values[] = {std::uint32_t(root_position.x()), std::uint32_t(root_position.y())};
    xcb_configure_window(x_.get(), id_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    x_.flush();
}

x11_window::workspaces x11_window::read_workspaces()
{
    xcb_ewmh_connection_t &ewmh = x_.ewmh();
    const xcb_get_property_cookie_t current = xcb_ewmh_get_current_desktop(&ewmh, x11_connection::screen);
    const xcb_get_property_cookie_t its = xcb_ewmh_get_wm_desktop(&ewmh, id_);
    workspaces on;
    if (std::uint32_t number; xcb_ewmh_get_current_desktop_reply(&ewmh, current, &number, nullptr))
        on.current = number;
    if (std::uint32_t number; xcb_ewmh_get_wm_desktop_reply(&ewmh, its, &number, nullptr))
        on.its = number;
    return on;
}

bool x11_window::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &window_)
        return false;
    switch (event->type()) {
    // A spontaneous show or hide is the manager's doing, as it minimises the
    // window and gives it back, or flashes its state as it takes it on:
    // nothing of the program's, so the state it has set stays as it is.
    case QEvent::Show:
        if (!event->spontaneous())
            before_mapping();
        break;
    case QEvent::ShowToParent:
        after_mapping_request();
        break;
    case QEvent::Hide:
        if (event->spontaneous())
            break;
        activation_pending_ = false;
        if (attention_)
            attention_->window_hidden();
        break;
    case QEvent::WindowActivate:
        if (attention_)
            attention_->window_activated();
        break;
    default:
        break;
    }
    return false;
}

void x11_window::before_mapping()
{
    xcb_ewmh_connection_t &ewmh = x_.ewmh();
    std::vector<xcb_atom_t> states;
    if (!how_.on_task_bar)
        states.push_back(ewmh._NET_WM_STATE_SKIP_TASKBAR);
    if (above_)
        states.push_back(ewmh._NET_WM_STATE_ABOVE);
    if (how_.on_every_workspace)
        states.push_back(ewmh._NET_WM_STATE_STICKY);
    xcb_ewmh_set_wm_state(&ewmh, id_, std::uint32_t(states.size()), states.data());
    // A manager may leave the workspace of a withdrawn window on it, and
    // take it on again there, out of the person's sight.
    if (how_.on_every_workspace)
        xcb_ewmh_set_wm_desktop(&ewmh, id_, every_workspace);
    else
        xcb_delete_property(x_.get(), id_, ewmh._NET_WM_DESKTOP);
    if (how_.tool_window) {
        // Qt writes the type only when it makes the native window, as a
        // normal window's, and gives the utility type only to a Qt::Tool
        // window, which it makes transient for the program as a whole: some
        // managers hide such a window whenever another program is active.
        // The manager reads the type as it takes the window on.
        xcb_atom_t types[] = {ewmh._NET_WM_WINDOW_TYPE_UTILITY, ewmh._NET_WM_WINDOW_TYPE_NORMAL};
        xcb_ewmh_set_wm_window_type(&ewmh, id_, std::size(types), types);
        // Where Qt would show the program's name.
        xcb_ewmh_set_wm_name(&ewmh, id_, 0, "");
        xcb_icccm_set_wm_name(x_.get(), id_, XCB_ATOM_STRING, 8, 0, "");
    }
    x_.flush();
}

void x11_window::after_mapping_request()
{
    xcb_ewmh_connection_t &ewmh = x_.ewmh();
    x_.request_state(id_, ewmh._NET_WM_STATE_SKIP_TASKBAR, !how_.on_task_bar);
    x_.request_state(id_, ewmh._NET_WM_STATE_ABOVE, above_);
    if (how_.on_every_workspace) {
        x_.request_state(id_, ewmh._NET_WM_STATE_STICKY, true);
        xcb_ewmh_request_change_wm_desktop(&ewmh, x11_connection::screen, id_, every_workspace,
                                           XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    }
    if (answer_time_) {
        // Qt has just written its own user time, the time of the last event
        // it handled, on a window of its own that the manager reads in
        // place of ours; ours is the time of now.
        xcb_delete_property(x_.get(), id_, ewmh._NET_WM_USER_TIME_WINDOW);
        xcb_ewmh_set_wm_user_time(&ewmh, id_, *answer_time_);
    }
    x_.flush();
}

void x11_window::seen(const xcb_generic_event_t &event)
{
    switch (event_type(event)) {
    case XCB_PROPERTY_NOTIFY:
        if (reinterpret_cast<const xcb_property_notify_event_t &>(event).atom == x_.ewmh()._NET_FRAME_EXTENTS
            && frame_requested_)
            frame_changed();
        return;
    case XCB_CONFIGURE_NOTIFY: {
        // A manager tells where it put the client window in a configure
        // event of its own, in the root window's coordinates.
        if (!sent_by_a_client(event))
            return;
        const auto &e = reinterpret_cast<const xcb_configure_notify_event_t &>(event);
        reported_position_ = QPoint(e.x, e.y);
        emit placed_by_manager(*reported_position_);
        return;
    }
    case XCB_MAP_NOTIFY:
        mapped_ = true;
        if (activation_pending_)
            request_activation();
        return;
    case XCB_UNMAP_NOTIFY:
        mapped_ = false;
        return;
    default:
        return;
    }
}

void x11_window::keep_above(bool above)
{
    above_ = above;
    if (window_.isVisible()) {
        x_.request_state(id_, x_.ewmh()._NET_WM_STATE_ABOVE, above);
        x_.flush();
    }
}

void x11_window::show_for_answer()
{
    // The time of now, so that focus-stealing prevention weighs the window
    // against the person's latest input rather than against the last event
    // the program handled, minutes ago.
    const xcb_timestamp_t now = server_time_now(x_);
    if (now != XCB_CURRENT_TIME)
        answer_time_ = now;
    activation_pending_ = true;
    if (window_.isVisible()) {
        if (answer_time_)
            xcb_ewmh_set_wm_user_time(&x_.ewmh(), id_, *answer_time_);
        window_.raise();
        if (mapped_)
            request_activation();
    } else {
        // A window that appears is mapped on top already.
        window_.show();
    }
    attention_ = std::make_unique<attention_request>(window_, x_, id_);
}

void x11_window::request_activation()
{
    activation_pending_ = false;
    const QWidget *active = QApplication::activeWindow();
    const xcb_window_t active_id = active && active->windowHandle() ? xcb_window_t(active->windowHandle()->winId())
                                                                     : XCB_WINDOW_NONE;
    xcb_ewmh_request_change_active_window(&x_.ewmh(), x11_connection::screen, id_, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL,
                                          answer_time_.value_or(XCB_CURRENT_TIME), active_id);
    x_.flush();
}
