/*
 * Reads the server's clock through its SYNC counter, falling back to XCB_CURRENT_TIME when there
 * is no counter or the query fails.
 */
#include "server_time.h"

#include <cstdlib>

xcb_timestamp_t server_time_now(x11_connection &x)
{
    const std::optional<xcb_sync_counter_t> counter = x.server_time_counter();
    if (!counter)
        return XCB_CURRENT_TIME;
    xcb_sync_query_counter_reply_t *reply =
        xcb_sync_query_counter_reply(x.get(), xcb_sync_query_counter(x.get(), *counter), nullptr);
    if (!reply)
        return XCB_CURRENT_TIME;
    // Time stamps are the counter's milliseconds, wrapping at 32 bits.
    const xcb_timestamp_t now = reply->counter_value.lo;
    // The reply is the caller's to free, after the value is copied out.
    std::free(reply);
    return now;
}
