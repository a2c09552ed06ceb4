// Where the windows go, decided from plain values, under the frames and the
// ways of each window manager the windows are tested under: the frames are
// those the managers give the main window, in device pixels.

#include "frame_geometry.h"
#include "window_placement.h"

#include <QTest>

namespace {

// Two monitors side by side, the primary on the left.
const QRect left_monitor(0, 0, 1280, 1024);
const QRect right_monitor(1280, 0, 1024, 768);
const QList<QRect> two_monitors{left_monitor, right_monitor};

struct manager_row
{
    const char *name;
    // left, top, right, bottom, as _NET_FRAME_EXTENTS tells them.
    QMargins frame;
    // It takes a window on with the frame's corner where the client window
    // was asked to go.
    bool frame_goes_where_client_asked;
};

const manager_row managers[] = {
    {"openbox", QMargins(1, 20, 1, 5), false},
    {"xfwm4", QMargins(5, 29, 5, 5), false},
    {"kwin_x11", QMargins(0, 41, 0, 0), false},
    {"mutter", QMargins(0, 37, 0, 0), false},
    {"i3", QMargins(2, 18, 2, 2), true},
    {"fluxbox", QMargins(1, 20, 1, 4), false},
    {"kwin_wayland", QMargins(0, 37, 0, 0), false},
    {"mutter_wayland", QMargins(0, 37, 0, 0), false},
};

// What the manager has shown of itself once the first window was placed.
manager_knowledge learned(const manager_row &manager)
{
    manager_knowledge known;
    known.frame_told(manager.frame);
    if (manager.frame_goes_where_client_asked)
        known.frame_found_where_client_asked();
    return known;
}

// Where the manager puts the client window of a window it takes on, asked
// for `asked` (at a ratio of 1).
QPoint client_placed(const manager_row &manager, QPoint asked)
{
    return manager.frame_goes_where_client_asked ? asked + QPoint(manager.frame.left(), manager.frame.top()) : asked;
}

} // namespace

Q_DECLARE_METATYPE(return_to_place)

class window_placement_tests : public QObject
{
    Q_OBJECT

private slots:
    void a_window_opens_centred_by_its_frame_data();
    void a_window_opens_centred_by_its_frame();
    void the_manager_shows_where_it_puts_the_frame_data();
    void the_manager_shows_where_it_puts_the_frame();
    void a_place_is_given_back_data();
    void a_place_is_given_back();
    void the_monitor_a_window_opens_on_data();
    void the_monitor_a_window_opens_on();
    void windows_are_kept_on_the_monitors_data();
    void windows_are_kept_on_the_monitors();
    void a_minimised_window_comes_back_data();
    void a_minimised_window_comes_back();
};

void window_placement_tests::a_window_opens_centred_by_its_frame_data()
{
    QTest::addColumn<int>("manager");
    QTest::addColumn<QRect>("monitor");
    for (int i = 0; i < int(std::size(managers)); ++i) {
        QTest::addRow("%s, primary monitor", managers[i].name) << i << left_monitor;
        QTest::addRow("%s, second monitor", managers[i].name) << i << right_monitor;
    }
}

// A later window, placed by what the first one learned: wherever the manager
// puts the frame, the outer rectangle comes centred.
void window_placement_tests::a_window_opens_centred_by_its_frame()
{
    QFETCH(int, manager);
    QFETCH(QRect, monitor);
    const manager_row &row = managers[manager];
    const manager_knowledge known = learned(row);
    const QSize client(530, 361);

    const std::optional<QMargins> frame = best_frame(std::nullopt, known);
    QVERIFY(frame);
    const QRect centred = centred_client_area(client, *frame, monitor, 1);
    const QRect asked = geometry_to_ask(centred, frame, 1, known, false);
    const QRect outer = QRect(client_placed(row, asked.topLeft()), client).marginsAdded(row.frame);
    QVERIFY2(qAbs(outer.center().x() - monitor.center().x()) <= 1
                 && qAbs(outer.center().y() - monitor.center().y()) <= 1,
             qPrintable(QStringLiteral("outer rectangle at %1,%2").arg(outer.x()).arg(outer.y())));

    // A window the manager has taken on is moved by its client window.
    QCOMPARE(geometry_to_ask(centred, frame, 1, known, true), centred);
}

void window_placement_tests::the_manager_shows_where_it_puts_the_frame_data()
{
    QTest::addColumn<std::optional<QMargins>>("frame");
    QTest::addColumn<QPoint>("reported");
    QTest::addColumn<bool>("frame_goes_where_client_asked");
    const QPoint asked(375, 339);
    for (const manager_row &row : managers)
        QTest::addRow("%s", row.name) << std::optional(row.frame) << client_placed(row, asked)
                                      << row.frame_goes_where_client_asked;
    // Before the manager has told the frame, and a manager that draws none:
    // the two places are one and tell nothing.
    QTest::newRow("no frame told") << std::optional<QMargins>() << asked << false;
    QTest::newRow("no frame drawn") << std::optional(QMargins()) << asked << false;
    QTest::newRow("a manager moving the window elsewhere") << std::optional(QMargins(2, 18, 2, 2))
                                                           << asked + QPoint(2, 19) << false;
}

void window_placement_tests::the_manager_shows_where_it_puts_the_frame()
{
    QFETCH(std::optional<QMargins>, frame);
    QFETCH(QPoint, reported);
    QFETCH(bool, frame_goes_where_client_asked);
    QCOMPARE(frame_went_where_client_asked(QPoint(375, 339), reported, frame), frame_goes_where_client_asked);
}

void window_placement_tests::a_place_is_given_back_data()
{
    QTest::addColumn<int>("manager");
    QTest::addColumn<std::optional<place_at_hiding>>("hidden");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<return_to_place>("expected");
    using how = return_to_place::how;
    const QRect place(400, 300, 530, 361);
    const place_at_hiding where{.geometry = place, .reported_position = QPoint(402, 318),
                                .root_position = QPoint(400, 300)};

    for (int i = 0; i < int(std::size(managers)); ++i) {
        const manager_row &row = managers[i];
        QTest::addRow("%s, never hidden", row.name) << i << std::optional<place_at_hiding>() << place << qreal(1)
                                                    << return_to_place{};
        // The next window would straddle the two monitors there.
        QTest::addRow("%s, the place now across two monitors", row.name)
            << i << std::optional(place_at_hiding{.geometry = QRect(1000, 300, 530, 361)}) << place << qreal(1)
            << return_to_place{.way = how::centre_anew};
        if (row.frame_goes_where_client_asked) {
            // Asked for the frame's corner where the manager last had the
            // client window.
            QTest::addRow("%s, shown again", row.name)
                << i << std::optional(where) << place << qreal(1)
                << return_to_place{.way = how::geometry,
                                   .geometry = QRect(QPoint(402, 318) - QPoint(row.frame.left(), row.frame.top()),
                                                     place.size())};
            QTest::addRow("%s, shown again at a ratio of 2", row.name)
                << i << std::optional(where) << place << qreal(2)
                << return_to_place{.way = how::geometry, .geometry = QRect(QPoint(200, 150), place.size())};
            continue;
        }
        // Qt believes the window is where it was: the client window is
        // moved there all the same, for a manager that has not yet withdrawn
        // it would take it on again where its frame was.
        QTest::addRow("%s, shown again at once", row.name)
            << i << std::optional(where) << place << qreal(1)
            << return_to_place{.way = how::root_position, .root_position = QPoint(400, 300)};
        // The manager moved the withdrawn client window to its frame's place.
        QTest::addRow("%s, moved while hidden", row.name)
            << i << std::optional(where) << place.translated(-row.frame.left(), -row.frame.top()) << qreal(1)
            << return_to_place{.way = how::client_area, .geometry = place};
    }
}

void window_placement_tests::a_place_is_given_back()
{
    QFETCH(int, manager);
    QFETCH(std::optional<place_at_hiding>, hidden);
    QFETCH(QRect, geometry);
    QFETCH(qreal, ratio);
    QFETCH(return_to_place, expected);
    const manager_row &row = managers[manager];
    const QMargins logical_frame(qRound(row.frame.left() / ratio), qRound(row.frame.top() / ratio),
                                 qRound(row.frame.right() / ratio), qRound(row.frame.bottom() / ratio));
    const return_to_place back = place_to_give_back(hidden, geometry, geometry.marginsAdded(logical_frame), row.frame,
                                                    ratio, two_monitors, learned(row));
    QCOMPARE(int(back.way), int(expected.way));
    QCOMPARE(back.geometry, expected.geometry);
    QCOMPARE(back.root_position, expected.root_position);
}

void window_placement_tests::the_monitor_a_window_opens_on_data()
{
    QTest::addColumn<bool>("main_window");
    QTest::addColumn<std::optional<QPoint>>("main_centre");
    QTest::addColumn<QRect>("primary");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("the main window, on the primary monitor") << true << std::optional(QPoint(1500, 400))
                                                            << left_monitor << left_monitor;
    QTest::newRow("the main window, the primary on the right") << true << std::optional<QPoint>() << right_monitor
                                                              << right_monitor;
    QTest::newRow("the alert, the main window on the left") << false << std::optional(QPoint(640, 512))
                                                           << right_monitor << left_monitor;
    QTest::newRow("the alert, the main window moved to the right") << false << std::optional(QPoint(1500, 400))
                                                                  << left_monitor << right_monitor;
    QTest::newRow("the alert, the main window's centre off the monitors")
        << false << std::optional(QPoint(1500, 900)) << left_monitor << left_monitor;
    QTest::newRow("the alert, the main window hidden") << false << std::optional<QPoint>() << right_monitor
                                                      << right_monitor;
}

void window_placement_tests::the_monitor_a_window_opens_on()
{
    QFETCH(bool, main_window);
    QFETCH(std::optional<QPoint>, main_centre);
    QFETCH(QRect, primary);
    QFETCH(QRect, expected);
    QCOMPARE(monitor_to_open_on(main_window, main_centre, two_monitors, primary), expected);
}

void window_placement_tests::windows_are_kept_on_the_monitors_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<bool>("main_window");
    QTest::addColumn<QList<QRect>>("monitors");
    QTest::addColumn<bool>("centred_anew");
    const QRect on_the_right(1500, 200, 532, 386);
    QTest::newRow("the alert, on the right monitor") << on_the_right << false << two_monitors << false;
    QTest::newRow("the alert, its monitor gone") << on_the_right << false << QList<QRect>{left_monitor} << true;
    QTest::newRow("the alert, across the two") << QRect(1000, 200, 532, 386) << false << two_monitors << true;
    QTest::newRow("the main window, its monitor gone") << on_the_right << true << QList<QRect>{left_monitor}
                                                      << true;
    // The person may have put it partly off the desktop.
    QTest::newRow("the main window, partly on a monitor") << QRect(1000, 200, 532, 386) << true
                                                         << QList<QRect>{left_monitor} << false;
    QTest::newRow("the prompt, the screen smaller") << QRect(700, 600, 532, 386) << false
                                                   << QList<QRect>{QRect(0, 0, 1024, 768)} << true;
}

void window_placement_tests::windows_are_kept_on_the_monitors()
{
    QFETCH(QRect, outer);
    QFETCH(bool, main_window);
    QFETCH(QList<QRect>, monitors);
    QFETCH(bool, centred_anew);
    QCOMPARE(centred_anew_on_new_monitors(outer, main_window, monitors), centred_anew);
}

void window_placement_tests::a_minimised_window_comes_back_data()
{
    QTest::addColumn<bool>("on_every_workspace");
    QTest::addColumn<std::optional<std::uint32_t>>("current");
    QTest::addColumn<std::optional<std::uint32_t>>("its");
    QTest::addColumn<bool>("comes_back");
    using workspace = std::optional<std::uint32_t>;
    QTest::newRow("the interface window") << true << workspace(1) << workspace(0xFFFFFFFF) << true;
    QTest::newRow("the interface window, no workspaces") << true << workspace() << workspace() << true;
    QTest::newRow("the alert, minimised by the person") << false << workspace(0) << workspace(0) << true;
    // A manager that marks the windows of the workspace left as minimised.
    QTest::newRow("the alert, on the workspace left") << false << workspace(1) << workspace(0) << false;
    QTest::newRow("the alert, its workspace not told") << false << workspace(0) << workspace() << false;
}

void window_placement_tests::a_minimised_window_comes_back()
{
    QFETCH(bool, on_every_workspace);
    QFETCH(std::optional<std::uint32_t>, current);
    QFETCH(std::optional<std::uint32_t>, its);
    QFETCH(bool, comes_back);
    QCOMPARE(taken_back_from_minimised(on_every_workspace, current, its), comes_back);
}

QTEST_MAIN(window_placement_tests)
#include "window_placement_tests.moc"
