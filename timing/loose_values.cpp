/*
 * Reads digit runs with strtod and writes whole numbers with snprintf, keeping overflow finite.
 */
#include "loose_values.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

double text_to_number(QStringView digits)
{
    if (digits.isEmpty())
        return 0.0;
    const std::string latin = digits.toString().toStdString();
    const double value = std::strtod(latin.c_str(), nullptr);
    return std::isinf(value) ? DBL_MAX : value;
}

QString number_to_text(double whole_number)
{
    // The largest double has 309 digits.
    char digits[DBL_MAX_10_EXP + 3];
    // DBL_MAX_10_EXP is 308, so the 311 bytes hold 309 digits, a sign and the null.
    std::snprintf(digits, sizeof digits, "%.0f", whole_number);
    return QString::fromLatin1(digits);
}
