#pragma once

// The four windows of the program, by name.

#include "forms.h"
#include "on_demand_window.h"

// The four windows, one instance each, created on first use.
struct window_set
{
    on_demand_window<windows::Form1> Form1;
    on_demand_window<windows::Interfaccia> Interfaccia;
    on_demand_window<windows::OKK> OKK;
    on_demand_window<windows::Display> Display;
};
