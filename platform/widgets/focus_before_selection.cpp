#include "focus_before_selection.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

bool focus_before_selection::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of the program passes here: the type first, cheaply.
    if (event->type() != QEvent::FocusIn)
        return false;
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        return false;
    // The replacement passes through this filter again, but its reason is not a Tab one, so it
    // reaches the line edit and is not replaced in turn.
    QFocusEvent unselected(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(edit, &unselected);
    QMetaObject::invokeMethod(edit, [edit] {
        // By the time this queued call runs, the focus may have moved on or a selection may have
        // been made; both are left alone.
        if (edit->hasFocus() && !edit->hasSelectedText())
            edit->selectAll();
    }, Qt::QueuedConnection);
    return true;
}
