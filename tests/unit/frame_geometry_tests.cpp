// Centring a window by its outer rectangle when the manager's frame is in
// device pixels and the window's size in logical ones, a place in device
// pixels, and telling whether a frame lies on the monitors there are.

#include "frame_geometry.h"

#include <QTest>

class frame_geometry_tests : public QObject
{
    Q_OBJECT

private slots:
    void the_outer_rectangle_is_centred_on_the_monitor_data();
    void the_outer_rectangle_is_centred_on_the_monitor();
    void a_place_in_device_pixels_data();
    void a_place_in_device_pixels();
    void a_frame_on_the_monitors_data();
    void a_frame_on_the_monitors();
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

void frame_geometry_tests::a_place_in_device_pixels_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("logical");
    QTest::addColumn<QPoint>("device");

    QTest::newRow("ratio 1") << 1.0 << QRect(0, 0, 1280, 1024) << QPoint(514, 473) << QPoint(514, 473);
    QTest::newRow("ratio 1.5") << 1.5 << QRect(0, 0, 853, 683) << QPoint(343, 315) << QPoint(515, 473);
    QTest::newRow("ratio 2") << 2.0 << QRect(0, 0, 640, 512) << QPoint(257, 236) << QPoint(514, 472);
    // A second monitor keeps its corner where the server has it.
    QTest::newRow("ratio 2, second monitor") << 2.0 << QRect(1920, 0, 640, 512) << QPoint(2177, 236)
                                             << QPoint(2434, 472);
    QTest::newRow("ratio 1.5, second monitor") << 1.5 << QRect(1920, 0, 853, 683) << QPoint(2263, 315)
                                               << QPoint(2435, 473);
}

void frame_geometry_tests::a_place_in_device_pixels()
{
    QFETCH(qreal, ratio);
    QFETCH(QRect, screen);
    QFETCH(QPoint, logical);
    QFETCH(QPoint, device);
    QCOMPARE(device_position(logical, screen, ratio), device);
}

void frame_geometry_tests::a_frame_on_the_monitors_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<bool>("on_one");
    QTest::addColumn<bool>("touches");

    // Two monitors side by side, the right one shorter.
    QTest::newRow("wholly on the left") << QRect(100, 100, 387, 227) << true << true;
    QTest::newRow("on the left, up to the line") << QRect(1533, 100, 387, 227) << true << true;
    QTest::newRow("wholly on the right") << QRect(2000, 100, 387, 227) << true << true;
    QTest::newRow("across the line between them") << QRect(1800, 100, 387, 227) << false << true;
    QTest::newRow("below the shorter one") << QRect(2000, 700, 387, 227) << false << false;
    QTest::newRow("partly off the right edge") << QRect(2800, 100, 387, 227) << false << true;
    QTest::newRow("off every monitor") << QRect(3200, 100, 387, 227) << false << false;
    QTest::newRow("touching an edge from outside") << QRect(-387, 100, 387, 227) << false << false;
}

void frame_geometry_tests::a_frame_on_the_monitors()
{
    QFETCH(QRect, outer);
    QFETCH(bool, on_one);
    QFETCH(bool, touches);
    const QList<QRect> monitors{QRect(0, 0, 1920, 1200), QRect(1920, 0, 1024, 600)};
    QCOMPARE(lies_on_one_monitor(outer, monitors), on_one);
    QCOMPARE(touches_a_monitor(outer, monitors), touches);
}

QTEST_APPLESS_MAIN(frame_geometry_tests)
#include "frame_geometry_tests.moc"
