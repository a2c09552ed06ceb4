/*
 * Attaches a fitter to each label, line edit and button directly in the window whose font family
 * is not the one actually used. The fitter remembers the size asked for apart from the size shown,
 * and measures anew from the former at each font change or line edit text change. It does not
 * watch resizing, so controls need their final size beforehand.
 */
#include "text_fitting.h"

#include "text_room.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool text_fits(QWidget &control, const QFont &font)
{
    // Read as a property, since the three kinds of control share no base class with a text method.
    const QString text = control.property("text").toString();
    const QFontMetrics metrics(font);
    const QRect room = text_room(control);
    if (auto *label = qobject_cast<QLabel *>(&control)) {
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // Wrapped text can still exceed the room, by its height or by a word wider than the line.
        const QRect used = metrics.boundingRect(room, flags, text);
        return used.width() <= room.width() && used.height() <= room.height();
    }
    return metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
}

// Makes the control's text smaller than the size asked for until it fits.
class fit_text : public QObject
{
public:
    explicit fit_text(QWidget &control)
        : QObject(&control), control_(control), asked_(control.font().pointSizeF()), shown_(asked_)
    {
        // The control is the parent of the fitter and deletes it, so the reference stays valid.
        control.installEventFilter(this);
        if (auto *edit = qobject_cast<QLineEdit *>(&control))
            connect(edit, &QLineEdit::textChanged, this, &fit_text::fit);
        fit();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // Setting the fitted font raises this event again from inside fit; the flag keeps that
        // from starting another round.
        if (event->type() == QEvent::FontChange && !fitting_) {
            // A size other than the one fitted is the program's new one;
            // bold or underline keep the size it asked for.
            if (control_.font().pointSizeF() != shown_)
                asked_ = control_.font().pointSizeF();
            fit();
        }
        return false;
    }

private:
    void fit()
    {
        QFont font = control_.font();
        font.setPointSizeF(asked_);
        // Starting from the size asked for lets text grow back when there is room. From 12 it
        // tries 11.75, then 11.5, and stops at 1 even if the text still does not fit.
        while (font.pointSizeF() > 1 && !text_fits(control_, font))
            font.setPointSizeF(font.pointSizeF() - 0.25);
        // Set before the font is, so that a later bold change at this size is not taken for a new
        // size.
        shown_ = font.pointSizeF();
        if (shown_ == control_.font().pointSizeF())
            return;
        fitting_ = true;
        control_.setFont(font);
        fitting_ = false;
    }

    QWidget &control_;
    qreal asked_;
    qreal shown_;
    bool fitting_ = false;
};

} // namespace

void fit_text_where_face_missing(QWidget &window)
{
    for (QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const bool has_text = qobject_cast<QLabel *>(control) || qobject_cast<QLineEdit *>(control)
                              || qobject_cast<QPushButton *>(control);
        if (has_text && QFontInfo(control->font()).family() != control->font().family())
            new fit_text(*control);
    }
}
