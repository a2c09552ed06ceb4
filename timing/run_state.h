#pragma once

// What the start action knows of the interface question: asked and not yet
// answered, or answered with or without the interface window. A program
// that never ran counts as without it.
enum class interface_choice { without, with, asking };

// The state of a run, one set shared by every window for the whole life of
// the program. A run nested inside another continues on the same values.
struct run_state
{
    // Minutes of the period being run.
    double tempo_periodo = 0;
    // False while a period and its alert run; true once "Prosegui" was pressed.
    bool flag_prosegui = false;
    // False from the start of a run; true from just before its last period on.
    bool ultimo_periodo = false;
    // Asking while the interface question is pending, then the answer;
    // without again when a run reaches its end.
    interface_choice scelta_interfaccia = interface_choice::without;
    // Ordinal of the period being run, counted from 1.
    long long numero_periodo = 0;
};
