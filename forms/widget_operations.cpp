/*
 * Changes one aspect of a widget by copying its palette, font or state, editing the copy and
 * setting it back, so the rest is kept.
 */
#include "widget_operations.h"

#include <QWidget>

void set_text_colour(QWidget &control, colour text_colour)
{
    QPalette palette = control.palette();
    // Labels draw with WindowText and line edits with Text, so both roles are set.
    palette.setColor(QPalette::Text, text_colour.paint(palette));
    palette.setColor(QPalette::WindowText, text_colour.paint(palette));
    control.setPalette(palette);
}

void set_font_size(QWidget &control, float points)
{
    QFont font = control.font();
    font.setPointSizeF(points);
    control.setFont(font);
}

void set_bold(QWidget &control, bool on)
{
    QFont font = control.font();
    font.setBold(on);
    control.setFont(font);
}

void set_underline(QWidget &control, bool on)
{
    QFont font = control.font();
    font.setUnderline(on);
    control.setFont(font);
}

void set_state_normal(QWidget &window)
{
    // Clears these two bits alone, so a full-screen state survives.
    window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}
