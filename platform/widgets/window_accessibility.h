#pragma once

// Screen readers follow the user from window to window through the windows'
// role: Qt gives a plain QWidget window the role of a client area, which
// nothing announces when it becomes active. From this call on, such windows
// are windows to assistive technology too. Call before the first window is
// made.
void present_plain_windows_as_windows();
