#pragma once

// A window that is hidden and shown again comes back where it was.

class QWidget;

// Its frame comes back where it was, whatever the window manager did with
// the client window meanwhile.
void keep_place_when_hidden(QWidget &window);
