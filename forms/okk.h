#pragma once

#include "ui_okk.h"

#include <QWidget>

namespace windows {

// The alert window: the message, "Prosegui", "Esci" and the invisible
// always-on-top switch OnTopCheck.
class OKK : public QWidget, public Ui::OKK
{
public:
    OKK();
};

} // namespace windows
