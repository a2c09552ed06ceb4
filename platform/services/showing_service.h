#pragma once

// How a window comes before the person: in front, or in front and active.

class QWidget;

class showing_service
{
public:
    virtual ~showing_service() = default;

    // Makes the window visible in front of the others, without making it
    // modal; returns at once.
    virtual void show_in_front(QWidget &window) = 0;

    // Shows a window that waits for the person's answer: in front and active
    // where the window manager allows it; where it does not, the window asks
    // for attention.
    virtual void show_for_answer(QWidget &window) = 0;
};
