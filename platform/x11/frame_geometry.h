#pragma once

// The arithmetic of placing a window by its outer rectangle.

#include <QMargins>
#include <QRect>

// The client area's place, in logical pixels, that centres the outer
// rectangle on the monitor. The manager gives the frame in device pixels,
// and Qt has the client's size and the monitor in logical ones; the centre
// is found in device pixels, so that rounding to logical ones costs at most
// half a logical pixel.
QRect centred_client_area(QSize client, QMargins device_frame, const QRect &monitor, qreal device_pixel_ratio);
