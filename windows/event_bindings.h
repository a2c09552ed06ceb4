#pragma once

struct window_set;
class timer_logic;

// Ties the controls' events to the timer's actions, for every creation of
// each window, and runs the load handler of the interface window.
void bind_events(window_set &finestre, timer_logic &logic);
