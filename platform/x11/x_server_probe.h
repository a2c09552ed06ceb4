#pragma once

// Whether an X server answers where Qt's xcb plugin would look for one.

// Connects as Qt's xcb plugin would, from DISPLAY and the X authority, and
// disconnects at once.
bool x_server_answers();
