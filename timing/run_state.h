#pragma once

// The state of a run, one set shared by every window for the whole life of
// the program. A run nested inside another continues on the same values.
struct run_state
{
    // Minutes of the period being run.
    double tempo_periodo = 0;
    // 0 while a period and its alert run; 1 once "Prosegui" was pressed.
    int flag_prosegui = 0;
    // 0 from the start of a run; 1 from just before its last period on.
    int ultimo_periodo = 0;
    // 5 while the interface question is pending, 1 with the interface, 0
    // without it; 0 again when a run reaches its end.
    int scelta_interfaccia = 0;
    // Ordinal of the period being run, counted from 1.
    long long numero_periodo = 0;
};
