/*
 * Works out window places as pure functions: they keep no state and only read the
 * manager_knowledge they are given. Frames and reported positions come in device pixels and are
 * divided by the pixel ratio before they are combined with Qt's logical rectangles. An empty
 * optional means not known yet, and leads to the unshifted place, the primary monitor or a plain
 * refusal.
 */
#include "window_placement.h"

#include "frame_geometry.h"

#include <QtMath>

QRect monitor_to_open_on(bool main_window, std::optional<QPoint> main_window_centre, const QList<QRect> &monitors,
                         const QRect &primary)
{
    if (!main_window && main_window_centre) {
        for (const QRect &monitor : monitors) {
            // The first match wins where monitors overlap, so the order of the list matters.
            if (monitor.contains(*main_window_centre))
                return monitor;
        }
    }
    return primary;
}

std::optional<QMargins> best_frame(std::optional<QMargins> own, const manager_knowledge &manager)
{
    // Still empty before any window has been given a frame; geometry_to_ask then leaves the client
    // area unshifted.
    return own ? own : manager.last_frame();
}

QRect geometry_to_ask(const QRect &client, std::optional<QMargins> device_frame, qreal device_pixel_ratio,
                      const manager_knowledge &manager, bool mapped)
{
    if (!manager.frame_goes_where_client_asked() || !device_frame || mapped)
        return client;
    // With a frame of 4 left and 60 top at ratio 2, a client area at (100, 100) is asked for at
    // (98, 70).
    return client.translated(-qRound(device_frame->left() / device_pixel_ratio),
                             -qRound(device_frame->top() / device_pixel_ratio));
}

bool frame_went_where_client_asked(QPoint asked, QPoint reported, std::optional<QMargins> device_frame)
{
    // With no frame the two places are one, and tell nothing.
    if (!device_frame || device_frame->isNull())
        return false;
    // Asked for (100, 100) with a frame of 4 left and 60 top, only a report of exactly (104, 160)
    // counts.
    return reported - asked == QPoint(device_frame->left(), device_frame->top());
}

return_to_place place_to_give_back(const std::optional<place_at_hiding> &hidden, const QRect &geometry,
                                   const QRect &frame_geometry, std::optional<QMargins> own_frame,
                                   qreal device_pixel_ratio, const QList<QRect> &monitors,
                                   const manager_knowledge &manager)
{
    if (!hidden)
        return {};
    // The outer rectangle there, by the frame Qt knows of.
    const QRect outer = frame_geometry.translated(hidden->geometry.topLeft() - geometry.topLeft());
    // Tested before the other ways, so none of them can bring back a place that a monitor change
    // has cut off.
    if (!lies_on_one_monitor(outer, monitors))
        return {.way = return_to_place::how::centre_anew};
    if (manager.frame_goes_where_client_asked() && hidden->reported_position && own_frame) {
        // Where the manager will put the frame, so that the client window
        // comes back where the manager last said it had it, which Qt may
        // not have heard; Qt asks for it as it maps the window.
        const QPoint corner = *hidden->reported_position - QPoint(own_frame->left(), own_frame->top());
        // A reported (204, 260) less a frame of 4 and 60 is (200, 200), asked for at ratio 2 as
        // (100, 100) with the present size.
        return {.way = return_to_place::how::geometry,
                .geometry = QRect(QPoint(qRound(corner.x() / device_pixel_ratio),
                                         qRound(corner.y() / device_pixel_ratio)),
                                  geometry.size())};
    }
    if (geometry != hidden->geometry)
        return {.way = return_to_place::how::client_area, .geometry = hidden->geometry};
    if (hidden->root_position)
        return {.way = return_to_place::how::root_position, .root_position = *hidden->root_position};
    return {};
}

bool centred_anew_on_new_monitors(const QRect &frame_geometry, bool main_window, const QList<QRect> &monitors)
{
    return main_window ? !touches_a_monitor(frame_geometry, monitors) : !lies_on_one_monitor(frame_geometry, monitors);
}

bool taken_back_from_minimised(bool on_every_workspace, std::optional<std::uint32_t> current_workspace,
                               std::optional<std::uint32_t> its_workspace)
{
    // Both must be known: two empty optionals compared directly would be equal and bring the
    // window back.
    return on_every_workspace || (current_workspace && its_workspace && *its_workspace == *current_workspace);
}
