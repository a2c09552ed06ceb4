#pragma once

// A colour scheme of the desktop with a window background of our choosing.

#include <QApplication>
#include <QColor>
#include <QPalette>

// Sets the system colour the interface window starts in for as long as it
// lives. A white one paints that window as a white period would: only the
// colour the window stores tells the two apart.
class window_background_scheme
{
public:
    explicit window_background_scheme(QColor background) : before_(QApplication::palette())
    {
        QPalette scheme = before_;
        scheme.setColor(QPalette::Base, background);
        QApplication::setPalette(scheme);
    }
    ~window_background_scheme() { QApplication::setPalette(before_); }

    window_background_scheme(const window_background_scheme &) = delete;
    window_background_scheme &operator=(const window_background_scheme &) = delete;

private:
    QPalette before_;
};
