#pragma once

// The arithmetic of placing a window by its outer rectangle.

#include <QList>
#include <QMargins>
#include <QRect>

// The client area's place, in logical pixels, that centres the outer
// rectangle on the monitor. The manager gives the frame in device pixels,
// and Qt has the client's size and the monitor in logical ones; the centre
// is found in device pixels, so that rounding to logical ones costs at most
// half a logical pixel.
QRect centred_client_area(QSize client, QMargins device_frame, const QRect &monitor, qreal device_pixel_ratio);

// A point of Qt's logical coordinates in the X server's device pixels. Qt
// keeps each screen's corner where the server has it and scales what lies
// beyond it by the ratio.
QPoint device_position(QPoint logical, const QRect &screen, qreal device_pixel_ratio);

// Whether the outer rectangle lies wholly on one of the monitors: one that
// straddles two does not, since the line between them may be a gap.
bool lies_on_one_monitor(const QRect &outer, const QList<QRect> &monitors);

// Whether any part of the outer rectangle is on a monitor.
bool touches_a_monitor(const QRect &outer, const QList<QRect> &monitors);
