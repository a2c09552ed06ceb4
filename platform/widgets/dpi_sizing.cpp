#include "dpi_sizing.h"

#include <QScreen>
#include <QWidget>

void follow_font_dpi(QWidget &window)
{
    // Nothing records that the window was scaled, so a second call would scale it again.
    const qreal factor = window.screen()->logicalDotsPerInch() / 96;
    if (factor == 1)
        return;
    // By the edges, so that controls that meet still meet.
    const auto scaled = [factor](const QRect &r) {
        // At 1.25, a control at 5 and 5 wide spans 6 to 13, where its neighbour at 10 also starts;
        // rounding the width alone would leave a gap.
        const QPoint first(qRound(r.left() * factor), qRound(r.top() * factor));
        const QPoint past(qRound((r.left() + r.width()) * factor), qRound((r.top() + r.height()) * factor));
        return QRect(first, past - QPoint(1, 1));
    };
    for (QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->setGeometry(scaled(control->geometry()));
    window.resize(scaled(window.rect()).size());
}
