#include "readable_text.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double readable = 4.5;
constexpr std::array groups{QPalette::Active, QPalette::Inactive, QPalette::Disabled};

double channel_luminance(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel_luminance(rgb.redF()) + 0.7152 * channel_luminance(rgb.greenF())
        + 0.0722 * channel_luminance(rgb.blueF());
}

// The colour of the same hue and saturation, lightened no more than it
// takes to stand out on the background; white at the most.
QColor lightened_until_readable(const QColor &text, const QColor &background)
{
    const QColor hsl = text.toHsl();
    const float hue = qMax(hsl.hslHueF(), 0.0f);
    QColor candidate = text;
    for (int lightness = hsl.lightness(); lightness <= 255 && contrast_ratio(candidate, background) < readable;
         ++lightness)
        candidate = QColor::fromHslF(hue, hsl.hslSaturationF(), lightness / 255.0f);
    return candidate;
}

// The background of the control is the desktop's if neither the control nor
// a window around it gives one.
bool background_left_to_desktop(const QWidget &control)
{
    for (const QWidget *widget = &control; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (widget->palette().isBrushSet(QPalette::Active, control.backgroundRole()))
            return false;
    return true;
}

// Keeps the stored text colour of one control, and paints the control with
// it or with its readable lightening.
class readable_colour : public QObject
{
public:
    explicit readable_colour(QWidget &control) : QObject(&control), control_(control)
    {
        for (const QPalette::ColorGroup group : groups)
            stored_[group] = control.palette().color(group, control.foregroundRole());
        shown_ = stored_;
        apply();
        control.installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange && !applying_) {
            // A text colour other than the one shown is the program's new
            // one, to be kept readable in turn.
            for (const QPalette::ColorGroup group : groups)
                if (control_.palette().color(group, control_.foregroundRole()) != shown_[group])
                    stored_[group] = control_.palette().color(group, control_.foregroundRole());
            apply();
        }
        return false;
    }

private:
    void apply()
    {
        const QPalette::ColorRole text = control_.foregroundRole();
        const QPalette desktop = QApplication::palette(&control_);
        QPalette palette = control_.palette();
        for (const QPalette::ColorGroup group : groups) {
            const QColor background = palette.color(group, control_.backgroundRole());
            // A face darker than the desktop's own text on it is a dark one.
            const bool dark_face = luminance(background) < luminance(desktop.color(group, text));
            shown_[group] = dark_face ? lightened_until_readable(stored_[group], background) : stored_[group];
            palette.setColor(group, text, shown_[group]);
        }
        if (palette == control_.palette())
            return;
        applying_ = true;
        control_.setPalette(palette);
        applying_ = false;
    }

    QWidget &control_;
    std::array<QColor, QPalette::NColorGroups> stored_;
    std::array<QColor, QPalette::NColorGroups> shown_;
    bool applying_ = false;
};

} // namespace

double contrast_ratio(const QColor &one, const QColor &other)
{
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

void keep_text_readable(QWidget &window)
{
    for (QWidget *control : window.findChildren<QWidget *>())
        if (control->palette().isBrushSet(QPalette::Active, control->foregroundRole())
            && background_left_to_desktop(*control))
            new readable_colour(*control);
}
