/*
 * Passes one wake request to the X server, then the session.
 */
#include "screen_waking.h"

void screen_waking::wake_screen()
{
    x_server_.wake_screen();
    session_.wake_screen();
}
