#pragma once

// The program's four windows, each defined by its Designer file. Controls are
// reached by their names, as in Form1->Text2 or OKK->Text1.

#include "colour.h"
#include "ui_display.h"
#include "ui_form1.h"
#include "ui_interfaccia.h"
#include "ui_okk.h"

#include <QWidget>

namespace windows {

// The main window: the sequence text, "AVVIO", "FINE" and the status line.
class Form1 : public QWidget, public Ui::Form1
{
public:
    Form1();
};

// The interface prompt: "Vuoi usare l'interfaccia?" with "Sì" and "No".
class Interfaccia : public QWidget, public Ui::Interfaccia
{
public:
    Interfaccia();
};

// The alert window: the message, "Prosegui", "Esci" and the invisible
// always-on-top switch OnTopCheck.
class OKK : public QWidget, public Ui::OKK
{
public:
    OKK();
};

// The interface window: no controls, only its background colour speaks.
class Display : public QWidget, public Ui::Display
{
public:
    Display();

    colour background() const { return background_; }
    void set_background(colour background);

private:
    void paint_background();

    colour background_ = colour::system(QPalette::Base);
};

} // namespace windows
