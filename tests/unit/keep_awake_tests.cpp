// When the machine is kept awake: one hold per run, from the answer to the
// prompt until the run is over, whatever ends it.

#include "timer_fixture.h"

#include <QtTest>

namespace {

// What the person does, once, besides answering the prompt and pressing
// "Prosegui" on every alert that waits.
enum class act { nothing, close_prompt, fine_in_period, esci_at_alert, start_in_period };

const QString final_alert = QStringLiteral("alert Tutti i cicli sono stati completati");

} // namespace

Q_DECLARE_METATYPE(act)

class keep_awake_tests : public QObject
{
    Q_OBJECT

private slots:
    void one_hold_per_run_data();
    void one_hold_per_run();
    void a_run_begun_while_a_final_alert_rings_shares_its_hold();
};

void keep_awake_tests::one_hold_per_run_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<bool>("interface");
    QTest::addColumn<act>("action");
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("Sì: held until the final alert is answered, after the run returned")
        << "0,0" << true << act::nothing
        << QStringList{"hold Form1", "returned", final_alert, "release"};
    QTest::newRow("No: held through every alert")
        << "0,0" << false << act::nothing
        << QStringList{"hold Form1", "alert Sono stati completati 0 minuti", final_alert, "release", "returned"};
    // The nested run's "Prosegui" also ends the wait the outer run has not
    // begun yet, so the outer's final alert still rings after it returned.
    QTest::newRow("a run nested in a period shares the hold")
        << "5" << false << act::start_in_period
        << QStringList{"hold Form1", "AVVIO", final_alert, "returned", final_alert, "release"};
    QTest::newRow("FINE in a period")
        << "5,5" << false << act::fine_in_period
        << QStringList{"hold Form1", "FINE", "release before exit", "ended"};
    QTest::newRow("Esci at an alert")
        << "0,0" << false << act::esci_at_alert
        << QStringList{"hold Form1", "alert Sono stati completati 0 minuti", "Esci", "release before exit", "ended"};
    QTest::newRow("a refused text ends the run")
        << "7, 20" << false << act::nothing << QStringList{"hold Form1", "release", "returned"};
    QTest::newRow("an empty text ends the run")
        << "" << true << act::nothing << QStringList{"hold Form1", "release", "returned"};
    QTest::newRow("a prompt closed starts no run")
        << "5" << false << act::close_prompt << QStringList{"prompt closed", "returned"};
}

void keep_awake_tests::one_hold_per_run()
{
    QFETCH(QString, sequence);
    QFETCH(bool, interface);
    QFETCH(act, action);
    QFETCH(QStringList, steps);

    timer_fixture f;
    QStringList &log = f.inhibitor.log;
    bool acted = false;
    auto now = [&](act what) {
        if (acted || action != what)
            return false;
        acted = true;
        return true;
    };
    auto &alert = f.finestre.OKK;
    f.finestre.Form1->Text1->setText(sequence);
    f.pump.user = [&] {
        if (f.state.scelta_interfaccia == interface_choice::asking) {
            if (now(act::close_prompt)) {
                log << "prompt closed";
                f.finestre.Interfaccia->close();
            } else {
                (interface ? f.finestre.Interfaccia->Command1 : f.finestre.Interfaccia->Command2)->click();
            }
            return;
        }
        log << "alert " + alert->Text1->text();
        if (now(act::esci_at_alert)) {
            log << "Esci";
            alert->Command2->click();
        }
        alert->Command1->click();
    };
    f.pump.on_timed_pass = [&](double) {
        if (now(act::fine_in_period)) {
            log << "FINE";
            f.finestre.Form1->Command2->click();
        }
        if (now(act::start_in_period)) {
            log << "AVVIO";
            f.finestre.Form1->Command1->click();
        }
    };

    try {
        f.logic.avvio();
        log << "returned";
        if (alert.exists() && alert->isVisible()) {
            log << "alert " + alert->Text1->text();
            alert->Command1->click();
        }
    } catch (const program_ended &) {
        log << "ended";
    }
    QCOMPARE(log, steps);
}

void keep_awake_tests::a_run_begun_while_a_final_alert_rings_shares_its_hold()
{
    timer_fixture f;
    f.run(QStringLiteral("0"), true);
    QCOMPARE(f.inhibitor.log, QStringList{"hold Form1"});

    // The second run's first alert takes the place of the final one, and
    // its "Prosegui" does not end the second run.
    QStringList seen;
    f.run(QStringLiteral("0,0"), false, [&] { seen << f.inhibitor.log.join(u'|'); });
    QCOMPARE(seen, (QStringList{"hold Form1", "hold Form1"}));
    QCOMPARE(f.inhibitor.log, (QStringList{"hold Form1", "release"}));
}

QTEST_MAIN(keep_awake_tests)
#include "keep_awake_tests.moc"
