#pragma once

// The loose numbers of the run state, from typed digits and into text.

#include <QString>
#include <QStringView>

// The run state holds loose numbers: typed digit runs become numbers and
// whole numbers become text for the status line and the alerts.

// A run of decimal digits as a number; the empty run gives 0 and leading
// zeros do not count. A run beyond the range of a double gives the largest
// double, so a period can be absurdly long but never undefined.
double text_to_number(QStringView digits);

// A whole number in plain decimal digits: no sign for zero, no point, no
// grouping and no exponent, however large the number.
QString number_to_text(double whole_number);
