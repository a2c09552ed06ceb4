// The start action and the period runner: what a typed sequence runs.

#include "timer_fixture.h"

#include <QtTest>

#include <tuple>

namespace {

// Runs typed sequences through the timer logic and checks what they leave in the status line, the
// alerts, the windows and the run state. The tests build a timer_fixture of their own, so nothing
// passes from one to the next, and they hang callbacks on its event pump and its alerts to look at
// a run, or press buttons, from inside its waits. Starts nested in such a wait share one run state
// with the run they interrupt, and some tests fix what that run then finds. A period pairs a
// status line with the last-period flag as it stood when the line appeared.
struct period
{
    QString status_line;
    bool ultimo_periodo;
    bool operator==(const period &) const = default;
};

// The minutes are taken as text, so a length of many digits is compared digit by digit, without a
// conversion of the test's own.
QString status(int number, const QString &minutes)
{
    return QStringLiteral("Sei nel %1° periodo che è di %2 minuti").arg(number).arg(minutes);
}

} // namespace

Q_DECLARE_METATYPE(QList<period>)

namespace QTest {
// QtTest calls this to print the values of a failed comparison and frees the result with delete[],
// which is why it is made with qstrdup.
template <> char *toString(const period &p)
{
    return qstrdup(qPrintable(QStringLiteral("[%1%2]").arg(p.status_line, p.ultimo_periodo ? u" | ultimo" : u"")));
}
} // namespace QTest

class runner_tests : public QObject
{
    Q_OBJECT

private slots:
    void sequences_run_their_periods_data();
    void sequences_run_their_periods();
    void refused_characters_run_nothing_data();
    void refused_characters_run_nothing();
    void the_interface_window_marks_the_periods();
    void the_question_is_asked_on_every_start();
    void closing_the_prompt_cancels_the_start();
    void keys_answer_the_prompt_only_after_half_a_second_data();
    void keys_answer_the_prompt_only_after_half_a_second();
    void a_nested_run_leaves_its_state_to_the_interrupted_one();
    void a_start_nested_past_the_limit_is_refused();
    void sequence_edits_during_a_run_do_not_count();
    void lengths_beyond_a_double_are_shown_in_plain_digits();
};

void runner_tests::sequences_run_their_periods_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<bool>("interface");
    QTest::addColumn<QList<period>>("periods");

    // Numbers the lengths from 1 and sets the flag on the last alone: {"7", "20"} gives period 1
    // of 7 minutes without it and period 2 of 20 minutes with it.
    auto periods = [](std::initializer_list<const char *> minutes) {
        QList<period> list;
        int number = 1;
        for (const char *m : minutes) {
            list.append({status(number, QString::fromLatin1(m)), number == int(minutes.size())});
            ++number;
        }
        return list;
    };
    // A sequence with n separators has n + 1 periods, and one with no digits lasts 0 minutes:
    // "7,,20" gives 7, 0 and 20, and a lone comma gives 0 and 0. The empty sequence is the
    // exception and has no period at all.
    const std::tuple<const char *, const char *, QList<period>> sequences[] = {
        {"offered", "7,20,7,20,7", periods({"7", "20", "7", "20", "7"})},
        {"point", "7.20", periods({"7", "20"})},
        {"one", "5", periods({"5"})},
        {"leading zeros", "007,5", periods({"7", "5"})},
        {"trailing separator", "7,20,", periods({"7", "20", "0"})},
        {"leading separator", ",7", periods({"0", "7"})},
        {"two separators", "7,,20", periods({"7", "0", "20"})},
        {"lone comma", ",", periods({"0", "0"})},
        {"zeros", "000.0", periods({"0", "0"})},
        {"empty", "", {}},
    };
    // The answer to the question is back to "No" at the end of every run,
    // whichever it was.
    for (bool interface : {false, true})
        for (const auto &[name, sequence, expected] : sequences)
            QTest::addRow("%s, %s", name, interface ? "Sì" : "No")
                << QString::fromUtf8(sequence) << interface << expected;
}

void runner_tests::sequences_run_their_periods()
{
    QFETCH(QString, sequence);
    QFETCH(bool, interface);
    QFETCH(QList<period>, periods);

    timer_fixture f;
    QList<period> seen;
    // The flag is read at the moment the line changes, so the logic must set ultimo_periodo before
    // it writes the status line. Empty lines are skipped: they are the line being cleared, not a
    // period.
    QObject::connect(f.finestre.Form1->Text2, &QLineEdit::textChanged, [&](const QString &line) {
        // The sound is made ready as the run starts, before its first alarm.
        QCOMPARE(f.sound.prepared, 1);
        if (!line.isEmpty())
            seen.append({line, f.state.ultimo_periodo});
    });
    int waits = 0;
    f.run(sequence, interface, [&] {
        // Without the interface every period's alert waits for its answer.
        ++waits;
        // The nth alert must come after the nth status line and before the next one.
        QCOMPARE(waits, seen.size());
    });

    QCOMPARE(seen, periods);
    QCOMPARE(waits, interface ? 0 : periods.size());
    QCOMPARE(f.sound.prepared, 1);
    QCOMPARE(f.state.scelta_interfaccia, interface_choice::without);
    // The number ends one past the last period: 6 after the five offered ones, 1 after an empty
    // sequence.
    QCOMPARE(f.state.numero_periodo, periods.size() + 1);
    QVERIFY(f.messages.shown.isEmpty());
    // The status line is emptied by the answer to the last alert; with the
    // interface that alert stays unanswered.
    QCOMPARE(f.finestre.Form1->Text2->text(), interface && !periods.isEmpty() ? periods.last().status_line : QString());
}

void runner_tests::refused_characters_run_nothing_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<bool>("interface");

    QTest::newRow("space") << "7, 20" << false;
    QTest::newRow("minus") << "-7" << false;
    QTest::newRow("letter at the end") << "7,20,7x" << true;
    QTest::newRow("semicolon") << "7;20" << false;
    QTest::newRow("tab") << "\t7" << true;
    QTest::newRow("accented letter") << "7,è" << false;
    // Unicode counts this character, and the one in the next row, as a digit. Both must still be
    // refused, so a check by Unicode's digit class would not do.
    QTest::newRow("fullwidth digit") << "７" << false;
    QTest::newRow("decimal comma in a number of another script") << "٣" << false;
}

void runner_tests::refused_characters_run_nothing()
{
    QFETCH(QString, sequence);
    QFETCH(bool, interface);

    timer_fixture f;
    // Text from before, so that the check for an empty line below proves the start cleared it.
    f.finestre.Form1->Text2->setText(QStringLiteral("left from before"));
    f.run(sequence, interface, [] { QFAIL("a refused sequence ran a period"); });

    QCOMPARE(f.messages.shown, QStringList{QStringLiteral("Inserisci virgola o punto tra i tempi")});
    QVERIFY(!f.state.ultimo_periodo);
    QCOMPARE(f.state.numero_periodo, 1);
    // Unlike a run that finishes, a refused one leaves the answer to the question as it was given.
    // With "Sì" the interface window also stays up, black, as no period has turned it white.
    QCOMPARE(f.state.scelta_interfaccia, interface ? interface_choice::with : interface_choice::without);
    QVERIFY(f.finestre.Form1->Text2->text().isEmpty());
    QVERIFY(f.sound.playing.isEmpty());
    QCOMPARE(f.finestre.Display->isVisible(), interface);
    QCOMPARE(f.finestre.Display->background() == black, interface);
}

void runner_tests::the_interface_window_marks_the_periods()
{
    timer_fixture f;
    QList<bool> white_during_period;
    // Called as a period waits for its end, once for each of the three periods here. exists() is
    // asked before isVisible() so that the check does not itself make the alert window.
    f.pump.on_timed_pass = [&](double) {
        QVERIFY(f.sound.playing.isEmpty());
        QVERIFY(!f.finestre.OKK.exists() || !f.finestre.OKK->isVisible());
        white_during_period.append(f.finestre.Display->background() == white);
    };
    f.run(QStringLiteral("7,20,7"), true, [] { QFAIL("a run with the interface waited for an answer"); });

    // The colours alternate, beginning with white: the 7 minutes are white, the 20 black, the last
    // 7 white again.
    QCOMPARE(white_during_period, (QList<bool>{true, false, true}));
    // The prompt and the interface window come in front; only the final
    // alert asks to be the active window.
    using kind = recording_showing::kind;
    QCOMPARE(f.showing.calls, (std::vector<std::pair<QString, kind>>{{QStringLiteral("Interfaccia"), kind::in_front},
                                                                     {QStringLiteral("Display"), kind::in_front},
                                                                     {QStringLiteral("OKK"), kind::for_answer}}));
    QVERIFY(f.finestre.Display->isVisible());
    // The last period was white, so this black was set as the run ended.
    QVERIFY(f.finestre.Display->background() == black);
    QCOMPARE(f.state.scelta_interfaccia, interface_choice::without);
}

void runner_tests::the_question_is_asked_on_every_start()
{
    timer_fixture f;
    f.run(QStringLiteral("1"), true);
    QVERIFY(!f.finestre.Interfaccia->isVisible());
    // The space makes the sequence refused, yet the question still comes first: two questions in
    // all, and one message.
    f.run(QStringLiteral("1 2"), true);
    QCOMPARE(f.questions, 2);
    QCOMPARE(f.messages.shown.size(), 1);
}

void runner_tests::closing_the_prompt_cancels_the_start()
{
    timer_fixture f;
    f.finestre.Form1->Text1->setText(QStringLiteral("5"));
    int nested = 0;
    // The first call comes from the outer start's wait and starts again inside it; the second
    // comes from the inner start's wait and closes the prompt.
    f.pump.user = [&] {
        // A second press of "AVVIO" waits on the same prompt; closing it
        // ends both waits.
        if (nested++ == 0)
            f.logic.avvio();
        else
            f.finestre.Interfaccia->close();
    };
    f.logic.avvio();

    QCOMPARE(nested, 2);
    // The choice must not be left at asking, or the waits would not end. The period number is
    // still 0, as neither start got as far as running.
    QCOMPARE(f.state.scelta_interfaccia, interface_choice::without);
    QCOMPARE(f.state.numero_periodo, 0);
    QVERIFY(!f.finestre.Display.exists());
    QVERIFY(f.sound.playing.isEmpty());

    // The program stays usable: the next start asks anew and runs.
    f.run(QStringLiteral("5"), false);
    QCOMPARE(f.state.numero_periodo, 2);
}

void runner_tests::a_nested_run_leaves_its_state_to_the_interrupted_one()
{
    timer_fixture f;
    QStringList alerts;
    bool nested_done = false;
    f.pump.on_timed_pass = [&](double) {
        // The nested run waits for its own period through this same hook. Without the flag it
        // would start yet another run there, and so on without end.
        if (std::exchange(nested_done, true))
            return;
        // "AVVIO" pressed again during the first period: a whole run of one
        // period with the interface, nested in the wait.
        f.run(QStringLiteral("3"), true);
        QCOMPARE(f.state.scelta_interfaccia, interface_choice::without);
        QVERIFY(f.state.ultimo_periodo);
        QCOMPARE(f.state.numero_periodo, 2);
    };
    // Notes the alert's text with the status line beside it. At the first alert that line is still
    // the nested run's, with its 3 minutes, because that run's own final alert was never answered.
    f.run(QStringLiteral("7,20"), false, [&] {
        alerts << f.finestre.OKK->Text1->text() + QStringLiteral(" / ") + f.finestre.Form1->Text2->text();
    });

    // The interrupted run goes on without the interface, and its ultimo_periodo
    // is already 1: its first period ends with the final alert too.
    QCOMPARE(alerts, (QStringList{
        QStringLiteral("Tutti i cicli sono stati completati / Sei nel 1° periodo che è di 3 minuti"),
        QStringLiteral("Tutti i cicli sono stati completati / Sei nel 3° periodo che è di 20 minuti"),
    }));
    // The nested run leaves the number at 2. The interrupted one counts on from there: its 20
    // minutes are shown as period 3, and it ends at 4.
    QCOMPARE(f.state.numero_periodo, 4);
}

void runner_tests::a_start_nested_past_the_limit_is_refused()
{
    constexpr int limit = timer_logic::max_nested_starts;
    timer_fixture f;
    // Values other than the defaults, so that a start which reset a field before being refused
    // would show in the comparison.
    f.state = {.tempo_periodo = 7, .flag_prosegui = true, .ultimo_periodo = true,
               .scelta_interfaccia = interface_choice::without, .numero_periodo = 9};
    // A start that asks brings the prompt to the front, so this count is the number of starts that
    // got as far as the question.
    const auto prompts = [&] {
        return std::count(f.showing.calls.begin(), f.showing.calls.end(),
                          std::pair{QStringLiteral("Interfaccia"), recording_showing::kind::in_front});
    };
    const auto values = [](const run_state &s) {
        return std::tuple{s.tempo_periodo, s.flag_prosegui, s.ultimo_periodo, s.scelta_interfaccia, s.numero_periodo};
    };
    bool refused = false;
    int alerts = 0;
    f.finestre.Form1->Text1->setText(QStringLiteral("1"));
    // "AVVIO" pressed again each time the question waits, until the starts
    // reach the limit.
    f.pump.user = [&] {
        // Once the question is answered, a wait is one at an alert, and "Prosegui" lets that run
        // finish.
        if (f.state.scelta_interfaccia != interface_choice::asking) {
            ++alerts;
            return f.finestre.OKK->Command1->click();
        }
        // The click starts again from inside this very hook, so the starts pile up on the stack
        // until the limit is reached.
        if (prompts() < limit)
            return f.finestre.Form1->Command1->click();
        // The question is answered before the failure is reported, so that the waiting starts can
        // end.
        if (prompts() > limit) {
            f.finestre.Interfaccia->Command2->click();
            QFAIL("a start past the limit asked the question");
        }
        // Taken with the limit's number of starts waiting. The next press must return without
        // asking and without touching a field.
        const auto before = values(f.state);
        f.finestre.Form1->Command1->click();
        refused = true;
        QCOMPARE(prompts(), limit);
        QVERIFY(values(f.state) == before);
        f.finestre.Interfaccia->Command2->click();
    };
    f.logic.avvio();

    // The answer ends every waiting start, and each runs the sequence.
    QVERIFY(refused);
    // The sequence is one period long, so each start that ran its sequence gives one alert.
    QCOMPARE(alerts, limit);
    QCOMPARE(f.state.scelta_interfaccia, interface_choice::without);
    QCOMPARE(f.state.numero_periodo, 2);

    // With all of them done, a start is asked again.
    f.run(QStringLiteral("1"), false);
    // f.questions counts the prompts that run() answers. Those dealt with by the hook above are
    // not in it, hence 1.
    QCOMPARE(f.questions, 1);
}

void runner_tests::sequence_edits_during_a_run_do_not_count()
{
    timer_fixture f;
    QStringList lines;
    f.run(QStringLiteral("1,2"), false, [&] {
        lines << f.finestre.Form1->Text2->text();
        // Done at the first alert, with the second period still to come: its line must show 2
        // minutes from the sequence as it was when the run started.
        f.finestre.Form1->Text1->setText(QStringLiteral("9,9,9"));
    });
    QCOMPARE(lines, (QStringList{status(1, QStringLiteral("1")), status(2, QStringLiteral("2"))}));
}

void runner_tests::lengths_beyond_a_double_are_shown_in_plain_digits()
{
    timer_fixture f;
    QStringList lines;
    // No double holds twenty nines exactly; the nearest is 1e20, which is shown as a 1 and twenty
    // zeros, without an exponent.
    f.run(QStringLiteral("99999999999999999999"), false, [&] { lines << f.finestre.Form1->Text2->text(); });
    QCOMPARE(lines, QStringList{status(1, QStringLiteral("100000000000000000000"))});

    // A length beyond the largest double waits until "FINE".
    f.script_start(QString(400, u'9'), false, [&] {
        QVERIFY(f.sound.playing.isEmpty());
        f.logic.uscita();
    });
    bool ended = false;
    try {
        f.logic.avvio();
    } catch (const program_ended &) {
        ended = true;
    }
    QVERIFY(ended);
    QVERIFY(f.finestre.Form1->Text2->text().startsWith(QStringLiteral("Sei nel 1° periodo che è di 17976931348623157")));
}

void runner_tests::keys_answer_the_prompt_only_after_half_a_second_data()
{
    QTest::addColumn<int>("key");        // 0: a click of the mouse
    QTest::addColumn<double>("after");   // seconds from the showing of the prompt
    QTest::addColumn<bool>("answers");
    QTest::newRow("Return at once") << int(Qt::Key_Return) << 0.0 << false;
    QTest::newRow("Return after 0.03 s, as a second Return on AVVIO") << int(Qt::Key_Return) << 0.03 << false;
    QTest::newRow("space after 0.4 s") << int(Qt::Key_Space) << 0.4 << false;
    // The half second itself counts as long enough: 0.4 s is refused and 0.5 s accepted.
    QTest::newRow("Return after 0.5 s") << int(Qt::Key_Return) << 0.5 << true;
    QTest::newRow("space after 0.6 s") << int(Qt::Key_Space) << 0.6 << true;
    // The delay is for keys alone; a click of the mouse counts at once.
    QTest::newRow("a click at once") << 0 << 0.0 << true;
}

void runner_tests::keys_answer_the_prompt_only_after_half_a_second()
{
    QFETCH(int, key);
    QFETCH(double, after);
    QFETCH(bool, answers);
    timer_fixture f;
    // With an empty sequence the start has no period to run, so it returns as soon as the question
    // is answered.
    f.finestre.Form1->Text1->clear();
    bool pressed = false;
    bool answered = false;
    f.pump.user = [&] {
        auto &si = *f.finestre.Interfaccia->Command1;
        // A second call means that the key was ignored and the prompt still waits. A click on the
        // other button then ends the start, whatever the clock says.
        if (pressed)
            return f.finestre.Interfaccia->Command2->click();
        pressed = true;
        f.clock.now += after;
        if (key)
            QTest::keyClick(&si, Qt::Key(key));
        else
            QTest::mouseClick(&si, Qt::LeftButton);
        // Read right after the press, before the second call can answer the prompt and change the
        // choice.
        answered = f.state.scelta_interfaccia == interface_choice::with;
    };
    f.logic.avvio();
    QVERIFY(pressed);
    QCOMPARE(answered, answers);
}

QTEST_MAIN(runner_tests)
#include "runner_tests.moc"
