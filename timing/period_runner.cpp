/*
 * Checks the sequence text, then runs its periods one after another. avvio_timer cuts the text at
 * commas and points and hands each digit run to esegui_periodo, which blocks in
 * period_wait::minuti until the period, and any answer waited for, is over. The period number is
 * set to 1 here and advanced by that wait.
 */
#include "period_runner.h"

#include "loose_values.h"
#include "period_wait.h"
#include "platform_services.h"
#include "run_state.h"
#include "window_set.h"

namespace {

bool is_separator(QChar c)
{
    return c == u',' || c == u'.';
}

bool is_accepted(QChar c)
{
    return (c >= u'0' && c <= u'9') || is_separator(c);
}

} // namespace

period_runner::period_runner(window_set &finestre, const platform_services &services, run_state &state,
                             period_wait &wait)
    : finestre_(finestre), services_(services), state_(state), wait_(wait)
{
}

void period_runner::avvio_timer()
{
    services_.sound.prepare();
    state_.ultimo_periodo = false;
    state_.numero_periodo = 1;
    finestre_.Form1->Text2->clear();
    if (state_.scelta_interfaccia == interface_choice::with) {
        services_.showing.show_in_front(*finestre_.Display);
        finestre_.Display->set_background(black);
    }

    // Edits made to the sequence box during the run do not change it.
    const QString sequenza = finestre_.Form1->Text1->text();
    // The whole text is checked first, so a bad character stops the run before any period starts.
    for (const QChar c : sequenza) {
        if (!is_accepted(c)) {
            services_.messages.show_message(QStringLiteral("Inserisci virgola o punto tra i tempi"));
            return;
        }
    }

    QString cifre;
    for (qsizetype p = 0; p < sequenza.size(); ++p) {
        const QChar c = sequenza[p];
        if (is_separator(c)) {
            esegui_periodo(cifre);
            cifre.clear();
        } else {
            cifre += c;
        }
        // Set before the call because minuti reads the flag when the wait is over. "5,10" runs 5,
        // then 10 as the last; "5," runs 5, then the empty rest as a last period of 0 minutes. An
        // empty box runs nothing and raises no final alert.
        if (p == sequenza.size() - 1) {
            state_.ultimo_periodo = true;
            esegui_periodo(cifre);
            cifre.clear();
        }
    }
    state_.scelta_interfaccia = interface_choice::without;
}

void period_runner::esegui_periodo(const QString &cifre)
{
    state_.tempo_periodo = text_to_number(cifre);
    cambia_colore_display();
    finestre_.Form1->Text2->setText(QStringLiteral("Sei nel ") + QString::number(state_.numero_periodo)
                                    + QStringLiteral("° periodo che è di ")
                                    + number_to_text(state_.tempo_periodo) + QStringLiteral(" minuti"));
    wait_.minuti(state_.tempo_periodo);
}

// Any colour but white turns white, so after the black set in avvio_timer the first period shows
// white and the second black.
void period_runner::cambia_colore_display()
{
    auto &display = *finestre_.Display;
    display.set_background(display.background() == white ? black : white);
}
