#pragma once

// The application title, the caption of every message box.

#include <QString>

// The caption of every message box of the program.
inline const QString application_title = QStringLiteral("Vorlix Timer_104");
