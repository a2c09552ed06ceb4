#pragma once

// States of our own in a window's _NET_WM_STATE, kept at every showing.

#include "x11_connection.h"

#include <functional>

class QWidget;

// Keeps the state in the window whenever `wanted` says so. The manager drops
// _NET_WM_STATE when a window is withdrawn, so the states are written before
// every mapping, with no need to read what is there: Qt merges its own into
// it as it maps the window. A window hidden and at once shown again may be
// mapped before the manager has withdrawn it, so once the window is mapped
// the manager is asked for each state too.
void keep_state(QWidget &window, x11_atom state, std::function<bool()> wanted);
