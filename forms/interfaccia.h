#pragma once

#include "ui_interfaccia.h"

#include <QWidget>

namespace windows {

// The interface prompt: "Vuoi usare l'interfaccia?" with "Sì" and "No".
class Interfaccia : public QWidget, public Ui::Interfaccia
{
public:
    Interfaccia();
};

} // namespace windows
