#include "place_keeping.h"

#include "x11_connection.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#include <optional>

namespace {

// Tells the X server where the client window goes, in the root window's
// device pixels, as the request that the manager reads when it takes the
// window on again.
void request_place(xcb_connection_t *c, QWidget &w)
{
    const QPlatformWindow *native = w.windowHandle() ? w.windowHandle()->handle() : nullptr;
    if (!native)
        return;
    const QPoint at = native->geometry().topLeft();
    const std::uint32_t values[] = {std::uint32_t(at.x()), std::uint32_t(at.y())};
    xcb_configure_window(c, native_window(w), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}

// The client window's place at the last hiding, given back before the next
// showing: some managers move the client window of a withdrawn window to
// where its frame was. A window shown again at once is mapped before the
// manager has withdrawn it, and before Qt has heard of that move; the
// manager then takes it on again where it put it, one title bar higher, so
// the place is asked for even where Qt believes the window is there.
class place_keeper : public QObject
{
public:
    explicit place_keeper(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        auto &w = *static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Hide && !w.isMinimized()) {
            place_ = w.geometry();
        } else if (event->type() == QEvent::Show && place_) {
            if (w.geometry() != *place_)
                w.setGeometry(*place_);
            else if (xcb_connection_t *c = x11_connection())
                request_place(c, w);
        }
        return false;
    }

    std::optional<QRect> place_;
};

} // namespace

void keep_place_when_hidden(QWidget &window)
{
    new place_keeper(window);
}
