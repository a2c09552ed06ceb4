/*
 * Tests a throwaway connection's error state, freeing it even when connecting failed.
 */
#include "x_server_probe.h"

#include <xcb/xcb.h>

bool x_server_answers()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}
