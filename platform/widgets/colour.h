#pragma once

// The colours the logic sets and the windows store.

#include <QColor>
#include <QPalette>
#include <optional>

// A colour as the windows store it: an exact RGB value, or a system colour
// named by its role that follows the desktop's colour scheme. A system colour
// never equals an RGB value, even when the scheme paints it the same.
class colour
{
public:
    static constexpr colour rgb(int red, int green, int blue) { return colour(red, green, blue); }
    static constexpr colour system(QPalette::ColorRole role) { return colour(role); }

    // What the colour paints with in the given palette.
    QColor paint(const QPalette &palette) const;

    constexpr bool operator==(const colour &) const = default;

private:
    constexpr colour(int red, int green, int blue) : value_(red << 16 | green << 8 | blue) {}
    constexpr explicit colour(QPalette::ColorRole role) : role_(role) {}

    std::optional<QPalette::ColorRole> role_;
    QRgb value_ = 0;
};

inline constexpr colour black = colour::rgb(0, 0, 0);
inline constexpr colour white = colour::rgb(255, 255, 255);
inline constexpr colour red = colour::rgb(255, 0, 0);
inline constexpr colour blue = colour::rgb(0, 0, 255);
