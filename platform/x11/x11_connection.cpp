#include "x11_connection.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <string_view>

namespace {

constexpr std::array<const char *, std::size_t(x11_atom::count)> atom_names{
#define VORLIX_X11_ATOM_NAME(name, text) text,
    VORLIX_X11_ATOMS(VORLIX_X11_ATOM_NAME)
#undef VORLIX_X11_ATOM_NAME
};

xcb_connection_t *qt_connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

x11_connection *x11_connection::current()
{
    // Qt keeps one connection for the application's life; should it ever
    // hand out another, that one gets atoms of its own. Never deleted: the
    // connection may be gone first, at the end of the program.
    static x11_connection *known = nullptr;
    xcb_connection_t *c = qt_connection();
    if (!c)
        return nullptr;
    if (!known || known->c_ != c)
        known = new x11_connection(c);
    return known;
}

x11_connection::x11_connection(xcb_connection_t *c)
    : c_(c), root_(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root), ewmh_cookies_(xcb_ewmh_init_atoms(c, &ewmh_))
{
    for (std::size_t i = 0; i < atom_count; ++i)
        atom_cookies_[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(atom_names[i])), atom_names[i]);
    const xcb_query_extension_reply_t *sync = xcb_get_extension_data(c, &xcb_sync_id);
    if (sync && sync->present)
        counters_cookie_ = xcb_sync_list_system_counters(c);
    xcb_flush(c);
}

void x11_connection::read_atoms()
{
    atoms_read_ = true;
    // Takes the cookies' memory; leaves the atoms at none if a reply is
    // missing.
    xcb_ewmh_init_atoms_replies(&ewmh_, ewmh_cookies_, nullptr);
    for (std::size_t i = 0; i < atom_count; ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c_, atom_cookies_[i], nullptr);
        atoms_[i] = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
    }
}

xcb_atom_t x11_connection::atom(x11_atom name)
{
    if (!atoms_read_)
        read_atoms();
    return atoms_[std::size_t(name)];
}

xcb_ewmh_connection_t &x11_connection::ewmh()
{
    if (!atoms_read_)
        read_atoms();
    return ewmh_;
}

void x11_connection::request_state(xcb_window_t window, xcb_atom_t state, bool on)
{
    xcb_ewmh_request_change_wm_state(&ewmh(), screen, window, on ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE,
                                     state, XCB_ATOM_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
}

std::optional<xcb_sync_counter_t> x11_connection::server_time_counter()
{
    if (!counters_cookie_)
        return server_time_;
    xcb_sync_list_system_counters_reply_t *reply =
        xcb_sync_list_system_counters_reply(c_, *std::exchange(counters_cookie_, std::nullopt), nullptr);
    if (!reply)
        return server_time_;
    // Walked by hand: libxcb's accessors take each entry's name from two
    // bytes too far on, where the C structure's alignment puts it. Each
    // entry is a counter (4 bytes), its resolution (8), the length of its
    // name (2) and the name, padded to four bytes.
    const auto *entry = reinterpret_cast<const std::uint8_t *>(reply + 1);
    for (std::uint32_t i = 0; i < reply->counters_len; ++i) {
        xcb_sync_counter_t counter;
        std::uint16_t name_length;
        std::memcpy(&counter, entry, sizeof counter);
        std::memcpy(&name_length, entry + 12, sizeof name_length);
        const std::string_view name(reinterpret_cast<const char *>(entry + 14), name_length);
        if (name == "SERVERTIME") {
            server_time_ = counter;
            break;
        }
        entry += (14 + name_length + 3) & ~3u;
    }
    std::free(reply);
    return server_time_;
}

xcb_window_t native_window(QWidget &window)
{
    // The QWindow knows the native window that is current; QWidget::winId()
    // makes one when there is none yet.
    window.winId();
    return xcb_window_t(window.windowHandle()->winId());
}
