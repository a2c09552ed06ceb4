#pragma once

// Every atom the program uses besides those X predefines, in one list: the
// enum and the names are both made from it.

#define VORLIX_X11_ATOMS(X)                                                     \
    X(net_active_window, "_NET_ACTIVE_WINDOW")                                 \
    X(net_current_desktop, "_NET_CURRENT_DESKTOP")                             \
    X(net_wm_desktop, "_NET_WM_DESKTOP")                                       \
    X(net_frame_extents, "_NET_FRAME_EXTENTS")                                 \
    X(net_request_frame_extents, "_NET_REQUEST_FRAME_EXTENTS")                 \
    X(net_wm_name, "_NET_WM_NAME")                                             \
    X(net_wm_state, "_NET_WM_STATE")                                           \
    X(net_wm_state_above, "_NET_WM_STATE_ABOVE")                               \
    X(net_wm_state_demands_attention, "_NET_WM_STATE_DEMANDS_ATTENTION")       \
    X(net_wm_state_skip_taskbar, "_NET_WM_STATE_SKIP_TASKBAR")                 \
    X(net_wm_state_sticky, "_NET_WM_STATE_STICKY")                             \
    X(net_wm_ping, "_NET_WM_PING")                                             \
    X(net_wm_sync_request, "_NET_WM_SYNC_REQUEST")                             \
    X(net_wm_user_time, "_NET_WM_USER_TIME")                                   \
    X(net_wm_user_time_window, "_NET_WM_USER_TIME_WINDOW")                     \
    X(net_wm_window_type, "_NET_WM_WINDOW_TYPE")                               \
    X(net_wm_window_type_normal, "_NET_WM_WINDOW_TYPE_NORMAL")                 \
    X(net_wm_window_type_utility, "_NET_WM_WINDOW_TYPE_UTILITY")               \
    X(utf8_string, "UTF8_STRING")                                              \
    X(wm_delete_window, "WM_DELETE_WINDOW")                                    \
    X(wm_protocols, "WM_PROTOCOLS")

enum class x11_atom {
#define VORLIX_X11_ATOM_ENUM(name, text) name,
    VORLIX_X11_ATOMS(VORLIX_X11_ATOM_ENUM)
#undef VORLIX_X11_ATOM_ENUM
    count
};
