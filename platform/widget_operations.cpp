/*
 * Changes one attribute of a control by copying its palette or font, altering the copy and setting
 * it back, so that the other attributes stay. The window functions build on each other: showing
 * for an answer uses showing in front, then checks later whether the window became active.
 */
#include "widget_operations.h"

#include "window_manager_hints.h"

#include <QTimer>
#include <QWidget>

void set_text_colour(QWidget &control, colour text_colour)
{
    QPalette palette = control.palette();
    // Both roles are set because line edits draw with Text and labels with WindowText.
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

void show_in_front(QWidget &window)
{
    // A window that appears is mapped on top already.
    if (window.isVisible())
        window.raise();
    else
        window.show();
}

void show_for_answer(QWidget &window)
{
    take_fresh_user_time(window);
    show_in_front(window);
    window.activateWindow();
    // Time for the manager to map and activate the window, or to refuse.
    constexpr int activation_time_ms = 300;
    // With the window as context, the call is dropped if the window is destroyed first, so the
    // captured reference is not used after it.
    QTimer::singleShot(activation_time_ms, &window, [&window] { ask_attention_unless_active(window); });
}

void set_state_normal(QWidget &window)
{
    // Only these two flags are cleared; others, such as full screen, stay.
    window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}
