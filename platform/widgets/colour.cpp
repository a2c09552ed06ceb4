/*
 * A role, if set, wins over the RGB value, which paints opaque.
 */
#include "colour.h"

QColor colour::paint(const QPalette &palette) const
{
    return role_ ? palette.color(*role_) : QColor::fromRgb(value_);
}
