#pragma once

#include "ui_form1.h"

#include <QWidget>

namespace windows {

// The main window: the sequence text, "AVVIO", "FINE" and the status line.
class Form1 : public QWidget, public Ui::Form1
{
public:
    Form1();
};

} // namespace windows
