#pragma once

// The caption of every message box of the program.

#include <QString>

inline const QString application_title = QStringLiteral("Vorlix Timer_104");
