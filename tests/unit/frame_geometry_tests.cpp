// Centring a window by its outer rectangle when the manager's frame is in
// device pixels and the window's size in logical ones.

#include "frame_geometry.h"

#include <QTest>

class frame_geometry_tests : public QObject
{
    Q_OBJECT

private slots:
    void the_outer_rectangle_is_centred_on_the_monitor_data();
    void the_outer_rectangle_is_centred_on_the_monitor();
};

void frame_geometry_tests::the_outer_rectangle_is_centred_on_the_monitor_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QMargins>("device_frame");
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<QSize>("client");

    // A thin border with a title bar, as most managers draw, in device pixels.
    const QMargins frame(4, 30, 4, 4);
    const QSize alert(385, 206);
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        const QByteArray at = QByteArray::number(ratio);
        QTest::newRow("primary monitor, ratio " + at) << ratio << frame << QRect(0, 0, 1280, 1024) << alert;
        // Logical coordinates of a second monitor to the right of a first.
        QTest::newRow("second monitor, ratio " + at) << ratio << frame << QRect(1280, 0, 960, 600) << alert;
        QTest::newRow("no frame, ratio " + at) << ratio << QMargins() << QRect(0, 0, 1280, 1024) << QSize(119, 101);
    }
    // Odd device pixels that do not divide by the ratio.
    QTest::newRow("odd frame, ratio 1.5") << 1.5 << QMargins(1, 23, 1, 5) << QRect(0, 0, 853, 683) << QSize(530, 361);
    QTest::newRow("odd frame, ratio 2") << 2.0 << QMargins(1, 23, 1, 5) << QRect(0, 0, 640, 512) << QSize(252, 94);
}

void frame_geometry_tests::the_outer_rectangle_is_centred_on_the_monitor()
{
    QFETCH(qreal, ratio);
    QFETCH(QMargins, device_frame);
    QFETCH(QRect, monitor);
    QFETCH(QSize, client);

    const QRect placed = centred_client_area(client, device_frame, monitor, ratio);
    QCOMPARE(placed.size(), client);
    // The outer rectangle as the manager draws it, in device pixels, has
    // its centre at the monitor's centre, to within half a logical pixel
    // (the client's place is a whole logical pixel) and half a device pixel
    // (an odd difference of sizes).
    const QRectF outer_device(QPointF(placed.left() * ratio - device_frame.left(), placed.top() * ratio - device_frame.top()),
                              QSizeF(client.width() * ratio + device_frame.left() + device_frame.right(),
                                     client.height() * ratio + device_frame.top() + device_frame.bottom()));
    const QPointF monitor_centre(monitor.x() * ratio + monitor.width() * ratio / 2,
                                 monitor.y() * ratio + monitor.height() * ratio / 2);
    QVERIFY2(qAbs(outer_device.center().x() - monitor_centre.x()) <= ratio / 2 + 0.5,
             qPrintable(QStringLiteral("outer centre x %1, monitor's %2").arg(outer_device.center().x()).arg(monitor_centre.x())));
    QVERIFY2(qAbs(outer_device.center().y() - monitor_centre.y()) <= ratio / 2 + 0.5,
             qPrintable(QStringLiteral("outer centre y %1, monitor's %2").arg(outer_device.center().y()).arg(monitor_centre.y())));
}

QTEST_APPLESS_MAIN(frame_geometry_tests)
#include "frame_geometry_tests.moc"
