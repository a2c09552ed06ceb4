#pragma once

// The X server's time of now.

#include "x11_connection.h"

// Read from the SYNC extension's SERVERTIME counter, in one round trip, on
// the clock of the X events' time stamps. XCB_CURRENT_TIME where the server
// has no such counter.
xcb_timestamp_t server_time_now(x11_connection &x);
