#pragma once

// What a screen reader needs of the windows beyond Qt's own accessibility.
// Call before the first window is made.
//
// - Screen readers follow the user from window to window through the
//   windows' role: Qt gives a plain QWidget window the role of a client
//   area, which nothing announces when it becomes active. Such windows are
//   windows to assistive technology, or the role given by present_as.
// - Qt's line edits report their text as runs of no length, so a reader that
//   reads a line run by run loses its last character, and a line edit that
//   Tab reaches moves its caret before it reports the focus, so a reader
//   takes the focus as known and says nothing. Line edits get an interface
//   of their own that reports one run, and select their text after the
//   focus is reported.
#include <QAccessible>

class QWidget;

void make_windows_accessible();

// The role a screen reader announces the window by, in place of a plain
// window's: a dialog is read with its labels, an alert with its
// description. Call first in the window's constructor.
void present_as(QWidget &window, QAccessible::Role role);
