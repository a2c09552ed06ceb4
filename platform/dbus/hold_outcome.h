#pragma once

// What became of one road's hold on suspending.

#include <QString>

#include <functional>

// Called once for each hold a road was asked for: with an empty text where
// it was held, or given up before an answer came, and otherwise with why
// it was not, in the words of the program's line on stderr.
using hold_outcome = std::function<void(const QString &failure)>;
