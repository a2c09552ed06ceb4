/*
 * Asks the control's own style for the rectangle, filling in the option the style needs for that
 * kind of control. Controls that are neither line edits nor buttons get their contents rectangle.
 */
#include "text_room.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

QRect text_room(const QWidget &control)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(&control)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        // A frameless line edit passes 0, so that no frame is taken off its room. The margins then
        // turn 100 by 20 into 96 by 18.
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        // QLineEdit's own margins inside the style's rectangle.
        return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).adjusted(2, 1, -2, -1);
    }
    if (auto *button = qobject_cast<const QPushButton *>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    return control.contentsRect();
}
