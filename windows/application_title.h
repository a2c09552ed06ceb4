#pragma once

#include <QString>

// The caption of every message box of the program.
inline const QString application_title = QStringLiteral("Vorlix Timer_104");
