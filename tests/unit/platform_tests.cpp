// The platform adapters' contracts, as the timer relies on them.

#include "colour.h"
#include "boottime_clock.h"
#include "qt_event_pump.h"
#include "loose_values.h"
#include "message_box.h"
#include "on_demand_window.h"
#include "timer_fixture.h"
#include "window_stacking.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <cfloat>

class platform_tests : public QObject
{
    Q_OBJECT

private slots:
    void digit_runs_become_numbers_data();
    void digit_runs_become_numbers();
    void whole_numbers_become_plain_digits_data();
    void whole_numbers_become_plain_digits();
    void a_system_colour_follows_the_scheme_and_an_rgb_one_does_not();
    void the_alert_switch_runs_its_handler_only_on_a_change();
    void windows_are_made_on_first_use_and_after_a_close();
    void the_message_box_has_one_ok_and_the_title();
    void the_pump_sleeps_until_its_deadline();
    void an_event_wakes_the_pump();
    void a_past_deadline_does_not_put_the_pump_to_sleep_data();
    void a_past_deadline_does_not_put_the_pump_to_sleep();
    void stacking_keeps_a_window_where_it_is();
};

void platform_tests::digit_runs_become_numbers_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<double>("number");
    // An empty run of digits reads as zero, the length that "7,,20" gives its middle period.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("zeros") << "000" << 0.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("twenty") << "20" << 20.0;
    // A double ends near 1.8e308, a number of 309 digits, so 400 nines do not fit. The result is
    // held at the largest finite value instead of becoming infinity.
    QTest::newRow("beyond a double") << QString(400, u'9') << DBL_MAX;
}

void platform_tests::digit_runs_become_numbers()
{
    QFETCH(QString, digits);
    QFETCH(double, number);
    QCOMPARE(text_to_number(digits), number);
}

void platform_tests::whole_numbers_become_plain_digits_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("seven") << 7.0 << "7";
    QTest::newRow("twenty") << 20.0 << "20";
    // This is past the range of a 64-bit integer, about 1.8e19, so a conversion through one would
    // not give these digits. An exponent form such as 1e+20 would fail too.
    QTest::newRow("twenty digits") << 1e20 << "100000000000000000000";
    // The exact value of the largest double, all 309 digits. A short form padded with zeros after
    // the 17th digit would not match.
    QTest::newRow("largest double") << DBL_MAX
        << "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
           "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
           "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
           "168738177180919299881250404026184124858368";
}

void platform_tests::whole_numbers_become_plain_digits()
{
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(number_to_text(number), text);
}

void platform_tests::a_system_colour_follows_the_scheme_and_an_rgb_one_does_not()
{
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Window, QColor(0xE0E0E0));
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x202020));
    dark.setColor(QPalette::Window, QColor(0x303030));

    // A system colour paints with its own role of the scheme, whatever the
    // scheme; even painted white it is not the white the logic sets.
    const colour base = colour::system(QPalette::Base);
    QCOMPARE(base.paint(light), QColor(Qt::white));
    QCOMPARE(base.paint(dark), QColor(0x202020));
    QCOMPARE(colour::system(QPalette::Window).paint(dark), QColor(0x303030));
    QVERIFY(base != white);

    // An RGB colour paints its own value in every scheme, each channel in
    // its place.
    const colour stored = colour::rgb(0x12, 0x80, 0xFE);
    QCOMPARE(stored.paint(light), QColor(0x12, 0x80, 0xFE));
    QCOMPARE(stored.paint(dark), QColor(0x12, 0x80, 0xFE));
}

void platform_tests::the_alert_switch_runs_its_handler_only_on_a_change()
{
    // The program's own changes of the hidden switch's value run its click
    // handler before the set returns, and only when the value changes.
    timer_fixture f;
    using request = std::pair<QString, bool>;
    // A fresh switch is already off, so this set changes nothing and no stacking request may
    // follow. Reaching the switch also makes the alert, and that must not request anything either.
    f.finestre.OKK->OnTopCheck->setChecked(false);
    QVERIFY(f.stacking.calls.empty());
    f.finestre.OKK->OnTopCheck->setChecked(true);
    QCOMPARE(f.stacking.calls, (std::vector<request>{{QStringLiteral("OKK"), true}}));
    f.finestre.OKK->OnTopCheck->setChecked(true);
    f.finestre.OKK->OnTopCheck->setChecked(false);
    QCOMPARE(f.stacking.calls, (std::vector<request>{{QStringLiteral("OKK"), true}, {QStringLiteral("OKK"), false}}));

    // An alert made anew after a close has its switch bound too.
    f.finestre.OKK->close();
    // Emptied after the close, so that only requests from the new alert's switch are counted
    // below.
    f.stacking.calls.clear();
    f.finestre.OKK->OnTopCheck->setChecked(true);
    QCOMPARE(f.stacking.calls, (std::vector<request>{{QStringLiteral("OKK"), true}}));
}

void platform_tests::windows_are_made_on_first_use_and_after_a_close()
{
    on_demand_window<QLabel> window;
    int creations = 0;
    int closings = 0;
    window.on_creation([&](QLabel &label) {
        ++creations;
        QVERIFY(window.exists());
        label.setText(QStringLiteral("stored"));
    });
    window.on_closed([&] { ++closings; });
    QVERIFY(!window.exists());

    // Even hiding a window that was never made makes it, hidden.
    window->hide();
    QCOMPARE(creations, 1);
    QVERIFY(!window->isVisible());

    window->show();
    window->setText(QStringLiteral("changed at run time"));
    // Kept so that the close below goes to the label itself, as when a person closes the window.
    // The holder has to notice a close that did not pass through it.
    QLabel *first = &*window;
    QCOMPARE(creations, 1);

    first->close();
    QCOMPARE(closings, 1);
    QVERIFY(!window.exists());
    // This access makes a second label. The creation handler runs again and stores its text, so
    // the text set at run time is gone, and the label starts hidden although the first one was
    // visible.
    QCOMPARE(window->text(), QStringLiteral("stored"));
    QCOMPARE(creations, 2);
    QVERIFY(!window->isVisible());
}

void platform_tests::the_message_box_has_one_ok_and_the_title()
{
    message_box messages(QStringLiteral("Vorlix Timer_104"));
    bool seen = false;
    // show_message does not return while the box is open, so the checks are queued beforehand and
    // run inside the box's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Vorlix Timer_104"));
        QCOMPARE(box->text(), QStringLiteral("Inserisci virgola o punto tra i tempi"));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().front()), QMessageBox::Ok);
        box->buttons().front()->click();
    });
    messages.show_message(QStringLiteral("Inserisci virgola o punto tra i tempi"));
    // Without this the case would pass even if the queued checks had never run.
    QVERIFY(seen);
}

void platform_tests::the_pump_sleeps_until_its_deadline()
{
    boottime_clock clock;
    qt_event_pump pump;
    QCoreApplication::processEvents();

    // With nothing to do, one pass sleeps to the deadline: a pump that spins
    // or wakes early takes more.
    const double deadline = clock.seconds() + 0.05;
    int passes = 0;
    while (clock.seconds() < deadline) {
        pump.wait_for_events(deadline);
        ++passes;
    }
    QCOMPARE(passes, 1);
}

void platform_tests::an_event_wakes_the_pump()
{
    boottime_clock clock;
    qt_event_pump pump;
    QCoreApplication::processEvents();

    // The event ends the sleep long before the far deadline, and its handler
    // runs inside the one call.
    bool handled = false;
    QTimer::singleShot(10, this, [&] { handled = true; });
    pump.wait_for_events(clock.seconds() + 3600);
    QVERIFY(handled);

    handled = false;
    // The first timer fired once and is spent, so the wait without a deadline needs a new one.
    // Nothing else is set up here to end that wait.
    QTimer::singleShot(10, this, [&] { handled = true; });
    pump.wait_for_events(event_pump::no_deadline);
    QVERIFY(handled);
}

void platform_tests::a_past_deadline_does_not_put_the_pump_to_sleep_data()
{
    // Seconds on the boot-time clock.
    QTest::addColumn<double>("deadline");
    QTest::newRow("a second ago") << boottime_clock().seconds() - 1;
    // Zero and negative values are ordinary deadlines that have passed; neither may be taken for
    // the absence of a deadline.
    QTest::newRow("at the clock's zero") << 0.0;
    QTest::newRow("before the clock's zero") << -1.0;
}

void platform_tests::a_past_deadline_does_not_put_the_pump_to_sleep()
{
    QFETCH(double, deadline);
    qt_event_pump pump;
    QCoreApplication::processEvents();

    // Nothing but the pump's own timer can end this wait before the guard.
    bool guard_woke = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&] { guard_woke = true; });
    guard.start(5000);
    pump.wait_for_events(deadline);
    // A pump that took the past deadline for none would sleep until the guard fires after five
    // seconds. The guard also turns such an endless wait into a failed check.
    QVERIFY(!guard_woke);
}

void platform_tests::stacking_keeps_a_window_where_it_is()
{
    window_stacking stacking;
    QWidget window;
    window.setGeometry(100, 120, 200, 150);

    // Hidden and never shown: the state waits for the window to appear.
    stacking.set_always_on_top(window, true);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    window.show();
    // The native window's flags are checked after the show, since a widget that was never shown
    // need not have a window handle yet.
    QVERIFY(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);

    stacking.set_always_on_top(window, false);
    // In Qt, changing a shown widget's window flags through setWindowFlags hides it, so this fails
    // for a change that does not keep the window on screen.
    QVERIFY(window.isVisible());
    QVERIFY(!(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(window.geometry(), QRect(100, 120, 200, 150));
}

QTEST_MAIN(platform_tests)
#include "platform_tests.moc"
