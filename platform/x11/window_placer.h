#pragma once

// Where one window of ours goes on the desktop, at its showings and when the
// monitors change.

#include "window_dressing.h"
#include "window_placement.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;
class x11_window;

// The geometries of the monitors, as Qt has them now.
QList<QRect> monitor_geometries();

// Applies window_placement's decisions to one window: a first showing
// centres a window placed by its frame, a later one gives back the place it
// had; at each hiding the place is noted; a window that must not be
// minimised is shown again as soon as the manager minimises it. Made by the
// window_dresser, a child of the window; on X11 it follows the frame and the
// places the manager tells through the window's x11_window, and what it finds
// of the manager it tells the dresser. Off X11 it centres and keeps places
// through Qt alone.
class window_placer final : public QObject
{
    Q_OBJECT

public:
    // `monitor` is the monitor the window opens on, asked at its first
    // showing; `dressed` null off X11.
    window_placer(QWidget &window, const window_dressing &how, x11_window *dressed,
                  const manager_knowledge &manager, std::function<QRect()> monitor);

    // The monitors have changed.
    void keep_on_a_monitor();

signals:
    void frame_told(QMargins frame);
    void frame_found_where_client_asked();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Opened centred by its outer rectangle, so it asks for its frame.
    bool placed_by_frame() const;
    std::optional<QMargins> own_frame() const;

    void place_first();
    void give_back_place();
    void hidden();
    void take_back_from_minimised();
    void centre(const QRect &monitor, QMargins device_frame);
    void centre_anew();
    void place_client_at(const QRect &client);
    void own_frame_told(QMargins frame);
    void placed_by_manager(QPoint root_position);

    QWidget &window_;
    const window_dressing how_;
    QPointer<x11_window> x11_;
    const manager_knowledge &manager_;
    std::function<QRect()> monitor_;

    bool shown_before_ = false;
    // How the window was last centred at this showing: a frame told later
    // that differs from the one it was centred by, a guess or an early
    // answer, centres it anew, unless the manager has said since that it
    // put the window elsewhere, as when the person moves it.
    struct centring
    {
        QRect monitor;
        QMargins frame;
        QRect client;
    };
    std::optional<centring> centred_;
    std::optional<place_at_hiding> place_;
    // Where the client window was last asked to go, until the manager has
    // said where it put it.
    std::optional<QRect> asked_place_;
};
