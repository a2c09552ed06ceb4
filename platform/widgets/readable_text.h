#pragma once

// Coloured texts that stay readable on whatever face the desktop paints
// behind them.

class QColor;
class QWidget;

// The contrast of two colours by their relative luminance, from 1 (the same)
// to 21 (black on white).
double contrast_ratio(const QColor &one, const QColor &other);

// A control of the window whose text has a colour of its own on a
// background left to the desktop would vanish on a dark face: there its
// text is lightened within its hue until it stands out 4.5 to 1, again at
// each change of palette. On a light face it keeps its own colour exactly,
// and controls with a background of their own are left alone.
void keep_text_readable(QWidget &window);
