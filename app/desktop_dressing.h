#pragma once

// What each of the four windows is to the desktop.

struct window_set;
class window_dresser;

// Dresses each window as it is created, before any of its creation hooks
// runs, whether they were added before or after: the main window centred on
// the primary monitor, the prompt and the alert centred on the main window's
// monitor, the alert and the interface window off the task bar and never
// left minimised, the interface window with a tool window's look, on every
// workspace and never given the keyboard.
void dress_for_desktop(window_set &finestre, window_dresser &dresser);
