/*
 * Converts between logical and device pixels to place a window with its frame, and tests an outer
 * rectangle against a list of monitors.
 */
#include "frame_geometry.h"

#include <QtMath>

#include <algorithm>

QRect centred_client_area(QSize client, QMargins device_frame, const QRect &monitor, qreal ratio)
{
    const qreal outer_width = client.width() * ratio + device_frame.left() + device_frame.right();
    const qreal outer_height = client.height() * ratio + device_frame.top() + device_frame.bottom();
    // With a client 400 wide, frame sides of 10, a monitor 1000 wide at 0 and ratio 2, the outer
    // width is 820 and client_x is 600, so the result is 300.
    const qreal client_x = monitor.x() * ratio + (monitor.width() * ratio - outer_width) / 2 + device_frame.left();
    const qreal client_y = monitor.y() * ratio + (monitor.height() * ratio - outer_height) / 2 + device_frame.top();
    return QRect(QPoint(qRound(client_x / ratio), qRound(client_y / ratio)), client);
}

QPoint device_position(QPoint logical, const QRect &screen, qreal ratio)
{
    // Only the offset is scaled: with the corner at x 1920 and ratio 2, x 2020 becomes 2120.
    const QPoint from_corner = logical - screen.topLeft();
    return screen.topLeft() + QPoint(qRound(from_corner.x() * ratio), qRound(from_corner.y() * ratio));
}

bool lies_on_one_monitor(const QRect &outer, const QList<QRect> &monitors)
{
    // False for an empty list.
    return std::any_of(monitors.begin(), monitors.end(), [&](const QRect &m) { return m.contains(outer); });
}

bool touches_a_monitor(const QRect &outer, const QList<QRect> &monitors)
{
    return std::any_of(monitors.begin(), monitors.end(), [&](const QRect &m) { return m.intersects(outer); });
}
