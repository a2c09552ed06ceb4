/*
 * Replaces all window flags, which hides a visible window, then locks its current size.
 */
#include "fixed_frame.h"

#include <QWidget>

void fix_frame(QWidget &window)
{
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window.setFixedSize(window.size());
}
