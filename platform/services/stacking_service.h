#pragma once

// The always-on-top band of the desktop's stacking order.

class QWidget;

// Moves a window into or out of the band, leaving its place and size as they
// are.
class stacking_service
{
public:
    virtual ~stacking_service() = default;
    virtual void set_always_on_top(QWidget &window, bool on_top) = 0;
};
