#include "screen_saver_reset.h"

#include "x11_connection.h"

void screen_saver_reset::wake_screen()
{
    x11_connection *x = x11_connection::current();
    if (!x)
        return;
    xcb_force_screen_saver(x->get(), XCB_SCREEN_SAVER_RESET);
    x->flush();
}
