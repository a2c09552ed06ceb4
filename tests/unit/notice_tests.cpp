// The notification beside the alerts: one per alert, replaced, closed by
// every way of answering, left alone by a dismissal; its body after a
// suspend and with a silent output.

#include "timer_fixture.h"

#include <QtTest>

#include <optional>

namespace {

// What the person does at the first alert that is up, once; every alert
// after it, and this one where the act leaves it up, is answered with the
// window's "Prosegui".
enum class act
{
    nothing,
    esci,                  // the window's "Esci"
    fine,                  // the main window's "FINE"
    notification_prosegui, // the notification's answers, a second after the alert
    notification_esci,
    early_prosegui,        // the notification's "Prosegui" 0.4 s after the alert
    prosegui_at_half,      // and 0.5 s after it
    early_then_closed,     // 0.4 s after it, the server closing it on that answer
    early_then_dismissed,  // 0.4 s after it, and dismissed a second later
    dismiss,
    dismiss_then_muted,
    muted,                 // the sound's word, a second after the alert
    muted_then_audible,
    muted_after_answer,    // the sound's word once the alert was answered
    prosegui_after_answer, // the notification's "Prosegui" once the alert was answered
};

// The sequences that lead to this text hold periods of zero minutes, hence the 0.
const QString intermediate = QStringLiteral("show Sono stati completati 0 minuti");
const QString final_alert = QStringLiteral("show Tutti i cicli sono stati completati");
// The leading " | " is how the notifier's log parts an alert's text from the notification's body.
// Where the word follows another sentence in the body, the rows cut these three characters off
// with mid(3).
const QString muted_word = QStringLiteral(" | L'audio è disattivato: l'allarme non si sente.");

} // namespace

Q_DECLARE_METATYPE(act)
Q_DECLARE_METATYPE(std::optional<sound_output>)

class notice_tests : public QObject
{
    Q_OBJECT

private slots:
    void the_notification_follows_the_alert_data();
    void the_notification_follows_the_alert();
    void the_notification_is_closed_before_the_program_ends_data();
    void the_notification_is_closed_before_the_program_ends();
    void a_period_slept_through_says_when_it_ended_data();
    void a_period_slept_through_says_when_it_ended();
};

// The steps are one list of the notifier's own entries ("show", "close") and the test's notes of
// what the person, the server or the sound did, in the order they happened. A one-period run
// without the interface shows two notifications in a row, the period's and then the final one,
// before the person can act.
void notice_tests::the_notification_follows_the_alert_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<bool>("interface");
    QTest::addColumn<act>("action");
    QTest::addColumn<QStringList>("steps");

    // The first period's notification is closed by its answer. The last period's is replaced by
    // the final one with no "close" between them, since nobody answers in between.
    QTest::newRow("one per alert, the final one replacing the period's")
        << "0,0" << false << act::nothing
        << QStringList{intermediate, "Prosegui", "close", intermediate, final_alert, "Prosegui", "close", "returned"};
    // With the interface the start action returns while the final alert is still up, so "returned"
    // comes before the answer.
    QTest::newRow("Sì: only the final alert, closed when answered after the run returned")
        << "0,0" << true << act::nothing << QStringList{final_alert, "returned", "Prosegui", "close"};
    QTest::newRow("the window's Esci")
        << "0,0" << false << act::esci << QStringList{intermediate, "Esci", "close before exit", "ended"};
    QTest::newRow("FINE at an alert")
        << "0,0" << false << act::fine << QStringList{intermediate, "FINE", "close before exit", "ended"};
    QTest::newRow("the notification's Prosegui")
        << "0,0" << false << act::notification_prosegui
        << QStringList{intermediate, "answer prosegui", "close", intermediate, final_alert, "Prosegui", "close", "returned"};
    QTest::newRow("the notification's Prosegui, Sì")
        << "0" << true << act::notification_prosegui
        << QStringList{final_alert, "returned", "answer prosegui", "close"};
    QTest::newRow("the notification's Esci")
        << "0" << false << act::notification_esci
        << QStringList{intermediate, final_alert, "answer esci", "close before exit", "ended"};
    QTest::newRow("the notification's Esci, Sì")
        << "0" << true << act::notification_esci
        << QStringList{final_alert, "returned", "answer esci", "close before exit", "ended"};
    // The ignored answer leaves its note in the log but no "close" after it; the "close" comes
    // from the window's "Prosegui".
    QTest::newRow("an answer on the notification in its first 0.5 s is ignored")
        << "0" << false << act::early_prosegui
        << QStringList{intermediate, final_alert, "answer prosegui", "Prosegui", "close", "returned"};
    QTest::newRow("an answer on the notification at 0.5 s counts")
        << "0" << false << act::prosegui_at_half << QStringList{intermediate, final_alert, "answer prosegui", "close", "returned"};
    QTest::newRow("closed by the server on an answer ignored as stray: shown again")
        << "0" << false << act::early_then_closed
        << QStringList{intermediate, final_alert, "answer prosegui", "dismissed", final_alert, "Prosegui", "close",
                       "returned"};
    QTest::newRow("dismissed a second after an answer ignored as stray: stays dismissed")
        << "0" << false << act::early_then_dismissed
        << QStringList{intermediate, final_alert, "answer prosegui", "dismissed", "Prosegui", "close", "returned"};
    // The "close" after "Prosegui" is expected even though the notification is already gone:
    // answering the alert closes it in either case.
    QTest::newRow("dismissed: the alert rings on, and the next alert notifies anew")
        << "0,0" << false << act::dismiss
        << QStringList{intermediate, "dismissed", "Prosegui", "close", intermediate, final_alert, "Prosegui", "close", "returned"};
    QTest::newRow("dismissed: a later sound word brings it not back")
        << "0" << false << act::dismiss_then_muted
        << QStringList{intermediate, final_alert, "dismissed", "muted", "Prosegui", "close", "returned"};
    QTest::newRow("a late sound word replaces it")
        << "0" << false << act::muted
        << QStringList{intermediate, final_alert, "muted", final_alert + muted_word, "Prosegui", "close", "returned"};
    QTest::newRow("an output heard again takes the word away")
        << "0" << false << act::muted_then_audible
        << QStringList{intermediate, final_alert, "muted", final_alert + muted_word, "audible", final_alert,
                       "Prosegui", "close", "returned"};
    // This needs the interface: the run has returned by the time the alert is answered, and the
    // sound's word comes after both.
    QTest::newRow("a sound word after the answer changes nothing")
        << "0" << true << act::muted_after_answer << QStringList{final_alert, "returned", "Prosegui", "close", "muted"};
    QTest::newRow("an answer on the notification once the alert was answered does nothing")
        << "0" << true << act::prosegui_after_answer
        << QStringList{final_alert, "returned", "Prosegui", "close", "answer prosegui"};
    // The act is done at the first alert alone, so the second period's two notifications show
    // whether the word was carried over.
    QTest::newRow("the sound's word is the alert's own: the next alert starts without it")
        << "0,0" << false << act::muted
        << QStringList{intermediate, "muted", intermediate + muted_word, "Prosegui", "close", intermediate, final_alert,
                       "Prosegui", "close", "returned"};
}

void notice_tests::the_notification_follows_the_alert()
{
    QFETCH(QString, sequence);
    QFETCH(bool, interface);
    QFETCH(act, action);
    QFETCH(QStringList, steps);

    timer_fixture f;
    // A reference to the notifier's own log, not a copy: the test's notes go in between the
    // notifier's entries, and a single comparison checks the order of both.
    QStringList &log = f.notifier.log;
    auto &alert = f.finestre.OKK;
    bool acted = false;
    // The note is written before the click, because the click itself makes the notifier log its
    // "close". The other acts keep the same order.
    auto prosegui = [&] {
        log << "Prosegui";
        alert->Command1->click();
    };
    // The clock is moved by hand, so no real time passes. As the alert has just come up, `after`
    // is the age of the notification when the answer arrives.
    auto answer_on_notification = [&](alert_notifier::answer answer, double after) {
        f.clock.now += after;
        log << (answer == alert_notifier::answer::prosegui ? "answer prosegui" : "answer esci");
        f.notifier.answer_with(answer);
    };
    auto report = [&](sound_output output) {
        f.clock.now += 1;
        log << (output == sound_output::muted ? "muted" : "audible");
        f.sound.report_output(output);
    };
    // The person at an alert that is up; false where the alert waits on.
    auto at_alert = [&] {
        QVERIFY2(alert->isVisible(), "the alert is up");
        QVERIFY2(!f.sound.playing.isEmpty(), "the alarm rings");
        // The first call does the row's act and later ones press "Prosegui". An alert that the act
        // left up, as after a dismissal or an ignored answer, brings a further call, and that
        // press lets the run go on.
        if (std::exchange(acted, true))
            return prosegui();
        switch (action) {
        // These two acts belong after the answer, so the alert is answered in the plain way here
        // and the rest follows once the run has returned.
        case act::nothing:
        case act::muted_after_answer:
        case act::prosegui_after_answer:
            return prosegui();
        case act::esci:
            log << "Esci";
            return alert->Command2->click();
        // "FINE" is a button of the main window, pressed while the alert is still up.
        case act::fine:
            log << "FINE";
            return f.finestre.Form1->Command2->click();
        case act::notification_prosegui:
            return answer_on_notification(alert_notifier::answer::prosegui, 1);
        case act::notification_esci:
            return answer_on_notification(alert_notifier::answer::esci, 1);
        case act::early_prosegui:
            return answer_on_notification(alert_notifier::answer::prosegui, 0.4);
        case act::prosegui_at_half:
            return answer_on_notification(alert_notifier::answer::prosegui, 0.5);
        // The answer at 0.4 s falls within the first half second and is ignored. A dismissal 0.01
        // s later is taken for the server closing the notification on that answer, and it is shown
        // again; one a full second later is taken for the person's own and stands.
        case act::early_then_closed:
        case act::early_then_dismissed:
            answer_on_notification(alert_notifier::answer::prosegui, 0.4);
            f.clock.now += action == act::early_then_closed ? 0.01 : 1;
            log << "dismissed";
            return f.notifier.dismiss();
        case act::dismiss:
            log << "dismissed";
            return f.notifier.dismiss();
        // The sound's word comes a second after the dismissal. A notification shown again because
        // of it would add a "show" entry that the row does not list.
        case act::dismiss_then_muted:
            log << "dismissed";
            f.notifier.dismiss();
            return report(sound_output::muted);
        case act::muted:
            return report(sound_output::muted);
        case act::muted_then_audible:
            report(sound_output::muted);
            return report(sound_output::audible);
        }
    };

    f.script_start(sequence, interface, at_alert);
    // The end of the program reaches the test as a program_ended exception. The loop stands inside
    // the try as well, since with the interface "Esci" is answered there, after avvio() has
    // returned: that log has both "returned" and "ended".
    try {
        f.logic.avvio();
        log << "returned";
        // exists() must be asked first, because reaching through the arrow would make a window
        // that is not there. The loop serves runs with the interface, whose final alert is still
        // waiting; without it the alerts were answered inside avvio().
        while (alert.exists() && alert->isVisible())
            at_alert();
        // By now the loop has seen the alert answered, so whatever the notifier logged after
        // "muted" would be a notification without an alert.
        if (action == act::muted_after_answer)
            report(sound_output::muted);
        if (action == act::prosegui_after_answer)
            answer_on_notification(alert_notifier::answer::prosegui, 1);
    } catch (const program_ended &) {
        log << "ended";
    }
    QCOMPARE(log, steps);
}

void notice_tests::the_notification_is_closed_before_the_program_ends_data()
{
    QTest::addColumn<act>("action");
    QTest::newRow("Esci") << act::esci;
    QTest::newRow("FINE") << act::fine;
    QTest::newRow("the notification's Esci") << act::notification_esci;
}

// The end of the program waits for the bus to have read what was sent
// before its hold's release, and for nothing sent after it.
void notice_tests::the_notification_is_closed_before_the_program_ends()
{
    // Beside the order of entries within one log, this test checks the order between two objects,
    // the notifier and the inhibitor.
    QFETCH(act, action);

    timer_fixture f;
    std::optional<QStringList> held_at_close;
    // Copies the inhibitor's log at the moment of the close. Finding just "hold Form1" in it
    // proves that the release had not yet been made; had no close happened, the optional would
    // stay empty and the comparison would fail.
    f.notifier.on_close = [&] { held_at_close = f.inhibitor.log; };
    f.script_start(QStringLiteral("0"), false, [&] {
        // Takes the notification past its first half second, in which its "Esci" would be ignored.
        f.clock.now += 1;
        if (action == act::esci)
            f.finestre.OKK->Command2->click();
        else if (action == act::fine)
            f.finestre.Form1->Command2->click();
        else
            f.notifier.answer_with(alert_notifier::answer::esci);
    });
    QVERIFY_THROWS_EXCEPTION(program_ended, f.logic.avvio());
    QCOMPARE(held_at_close, QStringList{"hold Form1"});
    // The filter also keeps a plain "close", so this list asks for exactly one close, and for that
    // one to be made on the way out.
    QCOMPARE(f.notifier.log.filter(QStringLiteral("close")), QStringList{"close before exit"});
    QCOMPARE(f.inhibitor.log, (QStringList{"hold Form1", "release before exit"}));
}

// A period of 10 minutes is 600 s long. The sleep is told where the suspension made the alarm
// clearly late, not for lateness alone: the rows set a short delay, a stopped process and a short
// sleep against it.
void notice_tests::a_period_slept_through_says_when_it_ended_data()
{
    QTest::addColumn<QString>("sequence");
    // What happens in the first period, this many seconds after its start:
    // the machine suspended for so long, then the process stopped for so long.
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("suspended");
    QTest::addColumn<double>("stopped");
    QTest::addColumn<std::optional<sound_output>>("sound");
    QTest::addColumn<QStringList>("shown");

    // The first period of 10 minutes ends at 14:32:40 by the desktop's clock.
    const QString slept = QStringLiteral("Il periodo è terminato alle 14:32, mentre il computer era sospeso.");
    const QString ten = QStringLiteral("show Sono stati completati 10 minuti");
    // A row's value must have exactly the column's type, so the empty optional is named with its
    // full type; a bare nullopt would not match it.
    const std::optional<sound_output> none;

    // The period is 300 s old when the machine sleeps for 900 s, so it wakes at 1200 s, 600 s
    // after the period's end.
    QTest::newRow("suspended through its end")
        << "10" << 300.0 << 900.0 << 0.0 << none
        << QStringList{ten + " | " + slept, final_alert + " | " + slept};
    // 300 + 306 = 606 s, 6 s past the end: enough for the sleep to be told.
    QTest::newRow("suspended through its end, rung 6 s late")
        << "10" << 300.0 << 306.0 << 0.0 << none
        << QStringList{ten + " | " + slept, final_alert + " | " + slept};
    // 300 + 304 = 604 s, only 4 s late, and nothing is said. With the row above, this puts the
    // limit between 4 and 6 s.
    QTest::newRow("suspended through its end, rung 4 s late")
        << "10" << 300.0 << 304.0 << 0.0 << none << QStringList{ten, final_alert};
    // The machine is awake again at 300 s, so the period still ends on time.
    QTest::newRow("suspended within it, awake again before its end")
        << "10" << 100.0 << 200.0 << 0.0 << none << QStringList{ten, final_alert};
    QTest::newRow("the process stopped through its end")
        << "10" << 300.0 << 0.0 << 900.0 << none << QStringList{ten, final_alert};
    // The alarm comes at 300 + 3 + 600 = 903 s, 303 s late, but 3 s of sleep cannot account for
    // that, so the sleep is not named as the reason.
    QTest::newRow("suspended for 3 s, then stopped through its end")
        << "10" << 300.0 << 3.0 << 600.0 << none << QStringList{ten, final_alert};
    // The sound's word comes once the final alert is up, so that notification is shown a second
    // time, with the word on a line of its own below the sleep.
    QTest::newRow("suspended through its end, the output muted: the sleep first")
        << "10" << 300.0 << 900.0 << 0.0 << std::optional(sound_output::muted)
        << QStringList{ten + " | " + slept, final_alert + " | " + slept,
                       final_alert + " | " + slept + "\n" + muted_word.mid(3)};
    QTest::newRow("a later period rung on time says nothing of the sleep")
        << "10,0" << 300.0 << 900.0 << 0.0 << none
        << QStringList{ten + " | " + slept, intermediate, final_alert};
}

void notice_tests::a_period_slept_through_says_when_it_ended()
{
    QFETCH(QString, sequence);
    QFETCH(double, after);
    QFETCH(double, suspended);
    QFETCH(double, stopped);
    QFETCH(std::optional<sound_output>, sound);
    QFETCH(QStringList, shown);

    timer_fixture f;
    bool happened = false;
    // The first timed wait falls in the first period. The flag keeps later waits from moving the
    // clock again, so a second period runs undisturbed.
    f.pump.on_timed_pass = [&](double) {
        if (std::exchange(happened, true))
            return;
        f.clock.now += after;
        // sleep() passes the time as a suspension, while adding to `now` passes it with the
        // machine awake. The code under test has to tell the two apart.
        f.clock.sleep(suspended);
        f.clock.now += stopped;
    };
    f.run(sequence, false, [&] {
        // The exchange empties the optional as it is read, so the word is reported once, however
        // often this handler is called.
        if (sound)
            f.sound.report_output(*std::exchange(sound, std::nullopt));
    });
    // Keeps the notifications shown and drops the closes, which these rows do not list.
    QStringList shows = f.notifier.log.filter(QRegularExpression(QStringLiteral("^show ")));
    QCOMPARE(shows, shown);
    // The alert's own text stays as it is.
    QCOMPARE(f.finestre.OKK->Text1->text(), QStringLiteral("Tutti i cicli sono stati completati"));
}

QTEST_MAIN(notice_tests)
#include "notice_tests.moc"
