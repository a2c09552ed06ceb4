#pragma once

// Where the program's windows go, decided from plain values: the monitors,
// the frames, the places a window had and what the window manager has shown
// of itself. Nothing here talks to the X server.

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <optional>

// What the windows of the program have learned of the window manager, for
// those placed after them. One for the program, kept by the dresser.
class manager_knowledge
{
public:
    // The last frame the manager gave a window of ours, in device pixels: the
    // best guess for the next one before its own frame is known.
    std::optional<QMargins> last_frame() const { return last_frame_; }

    // The manager takes a window on with the frame's corner where the client
    // window was asked to go, as if the client window asked for its frame's
    // place, so each showing would move a window down and right by its
    // frame.
    bool frame_goes_where_client_asked() const { return frame_goes_where_client_asked_; }

    void frame_told(QMargins frame) { last_frame_ = frame; }
    void frame_found_where_client_asked() { frame_goes_where_client_asked_ = true; }

private:
    std::optional<QMargins> last_frame_;
    bool frame_goes_where_client_asked_ = false;
};

// The monitor a window opens on: the main window on the primary monitor,
// every other on the monitor that holds the main window's centre while the
// main window is shown, or on the primary one while that centre is on none.
QRect monitor_to_open_on(bool main_window, std::optional<QPoint> main_window_centre, const QList<QRect> &monitors,
                         const QRect &primary);

// The frame a window is placed by: its own once the manager has told it,
// else the last one the manager gave a window of ours.
std::optional<QMargins> best_frame(std::optional<QMargins> own, const manager_knowledge &manager);

// The geometry to ask Qt for, in logical pixels, so that the client area
// comes at `client`. A manager that takes a window on with its frame where
// the client window was asked to go is asked for the frame's corner; only as
// it takes the window on, for it moves a mapped window by its client window.
QRect geometry_to_ask(const QRect &client, std::optional<QMargins> device_frame, qreal device_pixel_ratio,
                      const manager_knowledge &manager, bool mapped);

// Whether the manager, by where it says it put a client window asked to go
// to `asked` (both in the root window's device pixels), shows that it put
// the frame's corner there instead.
bool frame_went_where_client_asked(QPoint asked, QPoint reported, std::optional<QMargins> device_frame);

// A window's place as noted at its hiding.
struct place_at_hiding
{
    // As Qt had it, in logical pixels.
    QRect geometry;
    // Where the manager last said, in a configure event of its own, that it
    // had put the client window, in the root window's device pixels.
    std::optional<QPoint> reported_position;
    // The client window's place as Qt had heard of it, in the root window's
    // device pixels.
    std::optional<QPoint> root_position;
};

// How a window shown again gets back the place it had.
struct return_to_place
{
    enum class how {
        // Its frame would no longer lie wholly on one monitor there.
        centre_anew,
        // Qt is asked for `geometry` as it is.
        geometry,
        // Qt is asked for the client area at `geometry`, as a window placed
        // anew is.
        client_area,
        // Qt believes the window is there; the client window is moved to
        // `root_position` all the same.
        root_position,
        // Nothing is known of a place to give back.
        none,
    };
    how way = how::none;
    QRect geometry;
    QPoint root_position;

    friend bool operator==(const return_to_place &, const return_to_place &) = default;
};

// Some managers move the client window of a withdrawn window to where its
// frame was. A window shown again at once is mapped before the manager has
// withdrawn it, and before Qt has heard of that move; the manager then takes
// it on again where it put it, one title bar higher, so the place is asked
// for even where Qt believes the window is there. `geometry` and
// `frame_geometry` are Qt's of now; `own_frame` the window's own in device
// pixels, once the manager has told it.
return_to_place place_to_give_back(const std::optional<place_at_hiding> &hidden, const QRect &geometry,
                                   const QRect &frame_geometry, std::optional<QMargins> own_frame,
                                   qreal device_pixel_ratio, const QList<QRect> &monitors,
                                   const manager_knowledge &manager);

// Whether a window shown is centred anew when the monitors change: where its
// frame no longer lies wholly on one; the main window, which the person may
// have moved partly off the desktop, only where no part of it is left on
// any.
bool centred_anew_on_new_monitors(const QRect &frame_geometry, bool main_window, const QList<QRect> &monitors);

// Whether a window that the manager has marked minimised is shown again.
// Some managers mark the windows of the workspaces the person left as they
// mark minimised ones; a window that is not on every workspace comes back
// only when it is known to be on the workspace the person is on.
bool taken_back_from_minimised(bool on_every_workspace, std::optional<std::uint32_t> current_workspace,
                               std::optional<std::uint32_t> its_workspace);
