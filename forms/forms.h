#pragma once

// The program's four windows, each defined by its Designer file. Controls are
// reached by their names, as in Form1->Text2 or OKK->Text1.

#include "display.h"
#include "form1.h"
#include "interfaccia.h"
#include "okk.h"
