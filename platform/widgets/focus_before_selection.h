#pragma once

// The focus of a line edit reported before its text is selected.

#include <QObject>

// A line edit that Tab reaches selects its text, and the caret's move is
// reported before the focus: a screen reader then takes the line edit for
// focused already, and ignores the report of the focus. The line edit takes
// the focus without selecting, and selects once the focus is reported. On
// the whole application, as the line edit's interface may be made only by
// its first report.
class focus_before_selection final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override;
};
