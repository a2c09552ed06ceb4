// The period wait and its alerts.

#include "timer_fixture.h"
#include "window_background_scheme.h"

#include <QtTest>

namespace {

struct text_look
{
    QColor colour;
    qreal points;
    bool bold;
    bool underline;
};

text_look look_of(QLineEdit &text)
{
    const QFont font = text.font();
    return {text.palette().color(QPalette::Text), font.pointSizeF(), font.bold(), font.underline()};
}

// The period wait on its own, on the fixture's windows, state and services;
// the alert's buttons reach the state through the fixture's bindings.
struct period_wait_fixture : timer_fixture
{
    keep_awake awake{inhibitor};
    alert_notice notice{services};
    alerts alert_actions{finestre, services, state, awake, notice};
    period_wait wait{services, state, alert_actions, notice};
};

} // namespace

Q_DECLARE_METATYPE(interface_choice)

class alert_tests : public QObject
{
    Q_OBJECT

private slots:
    void a_period_ends_as_the_run_asks_data();
    void a_period_ends_as_the_run_asks();
    void a_period_lasts_its_minutes();
    void the_answer_wait_rests_on_esci_and_keeps_the_alert_on_top();
    void alert_looks_carry_over_from_one_run_to_the_next();
    void an_early_prosegui_skips_no_alert();
    void closing_the_alert_is_no_answer();
    void the_interface_window_is_put_on_top_when_created();
    void esci_and_fine_silence_the_alarm_and_end_data();
    void esci_and_fine_silence_the_alarm_and_end();
    void every_alert_wakes_the_screen_data();
    void every_alert_wakes_the_screen();
    void keys_answer_the_alert_only_after_half_a_second_data();
    void keys_answer_the_alert_only_after_half_a_second();
};

void alert_tests::a_period_ends_as_the_run_asks_data()
{
    QTest::addColumn<interface_choice>("scelta_interfaccia");
    QTest::addColumn<bool>("ultimo_periodo");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("waits");
    QTest::addColumn<bool>("alarm_after");
    // How many times the alert is shown for an answer: in front, activated,
    // asking for attention where the desktop refuses the activation.
    QTest::addColumn<int>("shown_for_answer");

    using enum interface_choice;
    QTest::newRow("no interface") << without << false << "Sono stati completati 20 minuti" << true << false << 1;
    QTest::newRow("no interface, last") << without << true << "Tutti i cicli sono stati completati" << true << false
                                        << 2;
    QTest::newRow("interface") << with << false << "" << false << false << 0;
    QTest::newRow("interface, last") << with << true << "Tutti i cicli sono stati completati" << false << true << 1;
}

void alert_tests::a_period_ends_as_the_run_asks()
{
    QFETCH(interface_choice, scelta_interfaccia);
    QFETCH(bool, ultimo_periodo);
    QFETCH(QString, message);
    QFETCH(bool, waits);
    QFETCH(bool, alarm_after);
    QFETCH(int, shown_for_answer);

    period_wait_fixture f;
    f.state = {.tempo_periodo = 20, .flag_prosegui = true, .ultimo_periodo = ultimo_periodo,
               .scelta_interfaccia = scelta_interfaccia, .numero_periodo = 4};
    bool waited = false;
    f.pump.user = [&] {
        waited = true;
        QCOMPARE(f.sound.playing, QStringLiteral("Allarme4.wav"));
        QVERIFY(f.finestre.OKK->isVisible());
        QCOMPARE(f.finestre.OKK->Text1->text(), message);
        QVERIFY(!f.state.flag_prosegui);
        f.finestre.OKK->Command1->click();
    };
    f.wait.minuti(20);

    QCOMPARE(waited, waits);
    QCOMPARE(f.state.numero_periodo, 5);
    QCOMPARE(f.state.flag_prosegui, waits);
    QCOMPARE(f.sound.playing.isEmpty(), !alarm_after);
    QCOMPARE(f.finestre.OKK.exists() && f.finestre.OKK->isVisible(), alarm_after);
    if (!message.isEmpty())
        QCOMPARE(f.finestre.OKK->Text1->text(), message);
    else
        QVERIFY(!f.finestre.OKK.exists());
    if (ultimo_periodo)
        QVERIFY(f.finestre.Display->background() == black);
    const std::vector<std::pair<QString, recording_showing::kind>> showings(
        std::size_t(shown_for_answer), {QStringLiteral("OKK"), recording_showing::kind::for_answer});
    QCOMPARE(f.showing.calls, showings);
}

void alert_tests::a_period_lasts_its_minutes()
{
    period_wait_fixture f;
    const double start = f.clock.now;
    QList<double> deadlines;
    f.pump.on_timed_pass = [&](double deadline) { deadlines << deadline - start; };
    f.state.scelta_interfaccia = interface_choice::with;
    f.wait.minuti(7);
    QCOMPARE(deadlines, QList<double>{420});
    QCOMPARE(f.clock.now - start, 420);

    // A period of no minutes ends at the first look at the clock.
    deadlines.clear();
    f.state.scelta_interfaccia = interface_choice::without;
    QString message;
    f.pump.user = [&] {
        message = f.finestre.OKK->Text1->text();
        f.finestre.OKK->Command1->click();
    };
    f.wait.minuti(0);
    QVERIFY(deadlines.isEmpty());
    QCOMPARE(message, QStringLiteral("Sono stati completati 0 minuti"));
}

void alert_tests::the_answer_wait_rests_on_esci_and_keeps_the_alert_on_top()
{
    timer_fixture f;
    QList<qsizetype> on_top_requests;
    f.run(QStringLiteral("1,2,3"), false, [&] {
        auto &okk = *f.finestre.OKK;
        QCOMPARE(okk.focusWidget(), okk.Command2);
        QVERIFY(okk.OnTopCheck->isChecked());
        QVERIFY(!okk.OnTopCheck->isVisible());
        on_top_requests << std::count(f.stacking.calls.begin(), f.stacking.calls.end(),
                                      std::pair{QStringLiteral("OKK"), true});
    });
    // The first wait puts the alert on top through its check box; later
    // waits find it checked and change nothing. The final alert asks again.
    QCOMPARE(on_top_requests, (QList<qsizetype>{1, 1, 2}));
    QCOMPARE(f.stacking.calls.size(), 3); // and the interface window's load
}

void alert_tests::alert_looks_carry_over_from_one_run_to_the_next()
{
    timer_fixture f;
    f.run(QStringLiteral("1"), true);
    auto &text = *f.finestre.OKK->Text1;
    const text_look final_look = look_of(text);
    QCOMPARE(final_look.colour, QColor(Qt::red));
    QCOMPARE(final_look.points, 18.0);
    QVERIFY(final_look.underline);

    // "Prosegui" after a run with the interface leaves the look alone.
    f.finestre.OKK->Command1->click();
    QVERIFY(f.sound.playing.isEmpty());
    QVERIFY(!f.finestre.OKK->isVisible());
    QCOMPARE(look_of(text).colour, QColor(Qt::red));

    QList<text_look> looks;
    f.run(QStringLiteral("1,2"), false, [&] { looks << look_of(text); });
    QCOMPARE(looks.size(), 2);
    // The first intermediate alert is still red and underlined, now bold.
    QCOMPARE(looks[0].colour, QColor(Qt::red));
    QVERIFY(looks[0].bold && looks[0].underline);
    QCOMPARE(looks[0].points, 18.0);
    // The second period is the last: its alert is red and 18 points again,
    // whatever the answer to the first one made it.
    QCOMPARE(looks[1].colour, QColor(Qt::red));
    QCOMPARE(looks[1].points, 18.0);
    // The last answer turned it blue and 12 points.
    const text_look after = look_of(text);
    QCOMPARE(after.colour, QColor(Qt::blue));
    QCOMPARE(after.points, 12.0);
    QVERIFY(after.bold && after.underline);
}

void alert_tests::an_early_prosegui_skips_no_alert()
{
    timer_fixture f;
    f.run(QStringLiteral("1"), true);
    f.finestre.OKK->Command1->click();
    QVERIFY(f.state.flag_prosegui);

    int alerts = 0;
    f.run(QStringLiteral("1,1"), false, [&] { ++alerts; });
    QCOMPARE(alerts, 2);
}

void alert_tests::closing_the_alert_is_no_answer()
{
    timer_fixture f;
    int passes = 0;
    f.script_start(QStringLiteral("1,1"), false, [&] {
        if (++passes == 1) {
            f.finestre.OKK->close();
            return;
        }
        // The wait goes on with the alarm; only the main window can end it.
        QVERIFY(!f.state.flag_prosegui);
        QCOMPARE(f.sound.playing, QStringLiteral("Allarme4.wav"));
        f.finestre.Form1->Command2->click();
    });
    QVERIFY_THROWS_EXCEPTION(program_ended, f.logic.avvio());
    QCOMPARE(passes, 2);
    QVERIFY(f.sound.playing.isEmpty());
}

void alert_tests::the_interface_window_is_put_on_top_when_created()
{
    // The system colour it starts in paints white: the first flip must
    // still make the first period white.
    const window_background_scheme scheme(Qt::white);
    timer_fixture f;
    QList<bool> white_during_period;
    f.pump.on_timed_pass = [&](double) { white_during_period << (f.finestre.Display->background() == white); };

    // "No" hides the interface window: that alone creates it, hidden.
    f.run(QStringLiteral("1"), false);
    QVERIFY(!f.finestre.Display->isVisible());
    QCOMPARE(white_during_period, QList<bool>{true});
    QVERIFY((f.stacking.calls.front() == std::pair{QStringLiteral("Display"), true}));

    // Closed by the user, it is made anew in the system colour, and put on
    // top anew.
    f.finestre.Display->close();
    f.stacking.calls.clear();
    QVERIFY(f.finestre.Display->background() != white);
    QCOMPARE(f.finestre.Display->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY((f.stacking.calls == std::vector{std::pair{QStringLiteral("Display"), true}}));
    white_during_period.clear();
    f.run(QStringLiteral("1"), false);
    QCOMPARE(white_during_period, QList<bool>{true});
}

void alert_tests::esci_and_fine_silence_the_alarm_and_end_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Esci") << "Esci";
    QTest::newRow("FINE") << "FINE";
}

void alert_tests::esci_and_fine_silence_the_alarm_and_end()
{
    QFETCH(QString, button);
    timer_fixture f;
    f.script_start(QStringLiteral("1,1"), false, [&] {
        QCOMPARE(f.sound.playing, QStringLiteral("Allarme4.wav"));
        (button == u"Esci" ? f.finestre.OKK->Command2 : f.finestre.Form1->Command2)->click();
        QFAIL("the program went on after the end");
    });
    QVERIFY_THROWS_EXCEPTION(program_ended, f.logic.avvio());
    QVERIFY(f.sound.playing.isEmpty());
    QCOMPARE(f.state.numero_periodo, 2);
}

void alert_tests::every_alert_wakes_the_screen_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<bool>("interface");
    // The screen's wakes counted as each alert waits for its answer, and
    // once the run is over.
    QTest::addColumn<QList<int>>("wakes");
    QTest::newRow("No: each period's alert, and the final one with the last") << "1,0" << false
                                                                             << QList<int>{1, 3, 3};
    QTest::newRow("Sì: the final alert alone") << "1,1" << true << QList<int>{1};
    QTest::newRow("a refused text rings nothing") << "1;2" << false << QList<int>{0};
}

void alert_tests::every_alert_wakes_the_screen()
{
    QFETCH(QString, sequence);
    QFETCH(bool, interface);
    QFETCH(QList<int>, wakes);
    timer_fixture f;
    QList<int> seen;
    f.run(sequence, interface, [&] { seen << f.screen.wakes; });
    seen << f.screen.wakes;
    QCOMPARE(seen, wakes);
}

void alert_tests::keys_answer_the_alert_only_after_half_a_second_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("after");   // seconds from the showing of the alert
    QTest::addColumn<bool>("answers");
    QTest::newRow("Return at once") << int(Qt::Key_Return) << 0.0 << false;
    QTest::newRow("space after 0.4 s") << int(Qt::Key_Space) << 0.4 << false;
    QTest::newRow("Return after 0.5 s") << int(Qt::Key_Return) << 0.5 << true;
    QTest::newRow("space after 0.6 s") << int(Qt::Key_Space) << 0.6 << true;
}

void alert_tests::keys_answer_the_alert_only_after_half_a_second()
{
    QFETCH(int, key);
    QFETCH(double, after);
    QFETCH(bool, answers);
    timer_fixture f;
    bool pressed = false;
    f.script_start(QStringLiteral("1"), false, [&] {
        if (pressed)
            return f.finestre.OKK->Command1->click();
        pressed = true;
        // The focus rests on "Esci": a key that gets through ends the program.
        QCOMPARE(f.finestre.OKK->focusWidget(), f.finestre.OKK->Command2);
        f.clock.now += after;
        QTest::keyClick(f.finestre.OKK->Command2, Qt::Key(key));
    });
    if (answers) {
        QVERIFY_THROWS_EXCEPTION(program_ended, f.logic.avvio());
    } else {
        f.logic.avvio();
        QVERIFY(pressed);
    }
}

QTEST_MAIN(alert_tests)
#include "alert_tests.moc"
