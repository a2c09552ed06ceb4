#pragma once

class QWidget;

// A window of fixed size with a title bar and a close box only.
void fix_frame(QWidget &window);
