#include "frame_centring.h"

#include "x11_events.h"
#include "x11_properties.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace {

// The last frame a window of ours was given: the best guess for the next
// one before its own frame is known.
std::optional<QMargins> &last_frame()
{
    static std::optional<QMargins> last;
    return last;
}

// The program's main window, where the person works.
QPointer<QWidget> &main_window()
{
    static QPointer<QWidget> main;
    return main;
}

// The main window opens on the primary screen. Every other window opens on
// the screen that holds the main window's centre; the native window's own
// screen is only where Qt first made it, at the desktop's origin.
QScreen *screen_for(const QWidget &w)
{
    const QWidget *main = main_window();
    if (main && main != &w && main->isVisible()) {
        if (QScreen *there = QGuiApplication::screenAt(main->geometry().center()))
            return there;
    }
    return QGuiApplication::primaryScreen();
}

// Places the window so that its outer rectangle is centred on the screen.
void centre(QWidget &w, const QScreen &on, QMargins frame)
{
    // The frame is given in device pixels; the widget works in logical ones.
    const qreal ratio = w.devicePixelRatioF();
    frame = QMargins(qRound(frame.left() / ratio), qRound(frame.top() / ratio), qRound(frame.right() / ratio),
                     qRound(frame.bottom() / ratio));
    const QSize outer = w.size().grownBy(frame);
    const QRect screen = on.geometry();
    const QPoint outer_corner =
        screen.topLeft() + QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    w.setGeometry(QRect(outer_corner + QPoint(frame.left(), frame.top()), w.size()));
}

class centring : public QObject
{
public:
    explicit centring(QWidget &window) : QObject(&window)
    {
        if (xcb_connection_t *c = x11_connection()) {
            id_ = native_window(window);
            send_to_window_manager(c, id_, atom(c, x11_atom::net_request_frame_extents));
            xcb_flush(c);
        }
        window.installEventFilter(this);
    }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || watched != parent())
            return false;
        auto &w = *static_cast<QWidget *>(watched);
        w.removeEventFilter(this);
        QScreen *on = screen_for(w);
        if (!on)
            return false;
        xcb_connection_t *c = x11_connection();
        if (!c) {
            centre(w, *on, {});
            return false;
        }
        // The first window is built long enough for the manager's answer to
        // have come by its showing; later ones are shown as they are made,
        // and start from the frame the manager gave the one before.
        if (!last_frame()) {
            if (const std::optional<QMargins> frame = frame_extents(c, id_)) {
                last_frame() = frame;
                centre(w, *on, *frame);
                return false;
            }
        }
        centre(w, *on, last_frame().value_or(QMargins()));
        const xcb_atom_t extents = atom(c, x11_atom::net_frame_extents);
        watch_.emplace([this, &w, screen = QPointer<QScreen>(on), c, extents](const xcb_generic_event_t &e) {
            if (placed_ || !is_property_change(e, id_, extents))
                return;
            if (const std::optional<QMargins> own = frame_extents(c, id_)) {
                if (own != last_frame() && screen)
                    centre(w, *screen, *own);
                last_frame() = own;
                // Not from inside the watch's own call.
                placed_ = true;
                QMetaObject::invokeMethod(this, [this] { watch_.reset(); }, Qt::QueuedConnection);
            }
        });
        return false;
    }

    xcb_window_t id_ = XCB_WINDOW_NONE;
    std::optional<x11_event_watch> watch_;
    bool placed_ = false;
};

} // namespace

void centre_main_window_when_first_shown(QWidget &main)
{
    main_window() = &main;
    new centring(main);
}

void centre_when_first_shown(QWidget &window)
{
    new centring(window);
}
