#pragma once

// The binding of the windows' events to the timer's actions.

struct window_set;
class elapsed_clock;
class timer_logic;

// Ties the controls' events to the timer's actions, for every creation of
// each window, and runs the load handler of the interface window. The prompt
// and the alert ignore keys for their first moment on screen, timed on the
// clock.
void bind_events(window_set &finestre, timer_logic &logic, const elapsed_clock &clock);
