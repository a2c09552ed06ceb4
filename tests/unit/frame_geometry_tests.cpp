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
    QTest::addColumn<QPoint>("place"); // of the client area, in logical pixels

    // A thin border with a title bar, as most managers draw, in device pixels.
    const QMargins frame(4, 30, 4, 4);
    const QSize alert(385, 206);
    const QSize display(119, 101);
    // At ratio 1 the alert's outer rectangle is 393 by 240, its corner at
    // (443.5, 392) and the client's at (447.5, 422). At 1.5 it is 585.5 by
    // 343 device pixels at (667.25, 596.5), the client's corner 671.25 and
    // 626.5 device pixels, 447.5 and 417.67 logical ones, from the monitor's.
    QTest::newRow("primary monitor, ratio 1") << 1.0 << frame << QRect(0, 0, 1280, 1024) << alert << QPoint(448, 422);
    QTest::newRow("primary monitor, ratio 1.5") << 1.5 << frame << QRect(0, 0, 1280, 1024) << alert << QPoint(448, 418);
    QTest::newRow("primary monitor, ratio 2") << 2.0 << frame << QRect(0, 0, 1280, 1024) << alert << QPoint(448, 416);
    // Logical coordinates of a second monitor to the right of a first: its
    // corner stays where the server has it.
    QTest::newRow("second monitor, ratio 1") << 1.0 << frame << QRect(1280, 0, 960, 600) << alert << QPoint(1568, 210);
    QTest::newRow("second monitor, ratio 1.5") << 1.5 << frame << QRect(1280, 0, 960, 600) << alert
                                               << QPoint(1568, 206);
    QTest::newRow("second monitor, ratio 2") << 2.0 << frame << QRect(1280, 0, 960, 600) << alert << QPoint(1568, 204);
    // Without a frame the place is the same at every ratio.
    for (qreal ratio : {1.0, 1.5, 2.0})
        QTest::addRow("no frame, ratio %g", ratio) << ratio << QMargins() << QRect(0, 0, 1280, 1024) << display
                                                   << QPoint(581, 462);
    // Odd device pixels that do not divide by the ratio.
    QTest::newRow("odd frame, ratio 1.5") << 1.5 << QMargins(1, 23, 1, 5) << QRect(0, 0, 853, 683) << QSize(530, 361)
                                          << QPoint(162, 167);
    QTest::newRow("odd frame, ratio 2") << 2.0 << QMargins(1, 23, 1, 5) << QRect(0, 0, 640, 512) << QSize(252, 94)
                                        << QPoint(194, 214);
}

void frame_geometry_tests::the_outer_rectangle_is_centred_on_the_monitor()
{
    QFETCH(qreal, ratio);
    QFETCH(QMargins, device_frame);
    QFETCH(QRect, monitor);
    QFETCH(QSize, client);
    QFETCH(QPoint, place);

    QCOMPARE(centred_client_area(client, device_frame, monitor, ratio), QRect(place, client));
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
