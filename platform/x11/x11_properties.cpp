/*
 * Writes window properties, sends requests to the window manager and reads cardinal properties
 * through xcb. The writers and senders only queue their requests, so the caller has to see to the
 * flush. Reading is split in two: the request goes out first and its reply is collected later, so
 * that several can be under way at once.
 */
#include "x11_properties.h"

#include <cstdlib>
#include <cstring>

void set_atom_list(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, std::span<const xcb_atom_t> atoms)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32, std::uint32_t(atoms.size()),
                        atoms.data());
}

void set_cardinal(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, std::uint32_t value)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32, 1, &value);
}

void set_text(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const char *text)
{
    // Format 8 counts bytes and the terminating zero is left out: "abc" writes three.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8, std::uint32_t(std::strlen(text)), text);
}

void send_to_window_manager(x11_connection &x, xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::memcpy(message.data.data32, data.data(), sizeof message.data.data32);
    // Sent to the root window with these masks, the message reaches the manager, which listens
    // there for substructure redirection; message.window still names the window meant.
    xcb_send_event(x.get(), 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
}

void request_state(x11_connection &x, xcb_window_t window, x11_atom state, bool on)
{
    constexpr std::uint32_t from_an_application = 1;
    // The first value is the action, 1 to add and 0 to remove; the third would name a second
    // state.
    send_to_window_manager(x, window, x.atom(x11_atom::net_wm_state),
                           {on ? 1u : 0u, x.atom(state), 0, from_an_application, 0});
}

cardinal_property::cardinal_property(x11_connection &x, xcb_window_t window, xcb_atom_t property)
    : c_(x.get()), cookie_(xcb_get_property(x.get(), 0, window, property, XCB_ATOM_CARDINAL, 0, 1))
{
}

// Waits for the reply if it has not come; call it once only, as a cookie's reply can be collected
// once.
std::optional<std::uint32_t> cardinal_property::get()
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c_, cookie_, nullptr);
    std::optional<std::uint32_t> value;
    // An absent property has format 0 and gives nullopt.
    if (reply && reply->format == 32 && reply->value_len == 1)
        value = *static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

xcb_get_property_cookie_t ask_frame_extents(x11_connection &x, xcb_window_t window)
{
    return xcb_get_property(x.get(), 0, window, x.atom(x11_atom::net_frame_extents), XCB_ATOM_CARDINAL, 0, 4);
}

std::optional<QMargins> frame_extents_in(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 32 || reply->value_len != 4)
        return std::nullopt;
    // QMargins takes left, top, right, bottom, so the middle two change places: 1, 2, 30, 4
    // becomes left 1, top 30, right 2, bottom 4.
    const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
    // left, right, top, bottom
    return QMargins{int(v[0]), int(v[2]), int(v[1]), int(v[3])};
}
