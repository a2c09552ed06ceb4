/*
 * Answers the accessibility calls straight from the line edit, keeping no copy of text, caret or
 * selection. Ranges run from start up to but not including end, while the line edit and QString
 * take a start and a length, so the methods convert between the two. Changes to the text go
 * through setText with the whole new string.
 */
#include "line_edit_text.h"

#include <QFontMetrics>
#include <QLineEdit>

line_edit_text::line_edit_text(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

QLineEdit &line_edit_text::edit() const
{
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    return *static_cast<QLineEdit *>(widget());
}

void *line_edit_text::interface_cast(QAccessible::InterfaceType type)
{
    // Each base lies at its own address in the object, and a void pointer loses the type, so the
    // cast to the requested interface must come before the conversion.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString line_edit_text::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Value ? edit().text() : QAccessibleWidget::text(kind);
}

void line_edit_text::setText(QAccessible::Text kind, const QString &text)
{
    if (kind == QAccessible::Value)
        edit().setText(text);
    else
        QAccessibleWidget::setText(kind, text);
}

QAccessible::State line_edit_text::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit().isReadOnly();
    state.readOnly = edit().isReadOnly();
    state.selectableText = true;
    return state;
}

void line_edit_text::selection(int index, int *start, int *end) const
{
    *start = *end = 0;
    // An index other than 0, or no selection, leaves the empty range 0 to 0.
    if (index == 0 && edit().hasSelectedText()) {
        *start = edit().selectionStart();
        *end = edit().selectionEnd();
    }
}

int line_edit_text::selectionCount() const
{
    return edit().hasSelectedText() ? 1 : 0;
}

void line_edit_text::addSelection(int start, int end)
{
    // A line edit has one selection, so adding one replaces it. Start 2 and end 5 select 3
    // characters.
    edit().setSelection(start, end - start);
}

void line_edit_text::removeSelection(int)
{
    edit().deselect();
}

void line_edit_text::setSelection(int, int start, int end)
{
    edit().setSelection(start, end - start);
}

int line_edit_text::cursorPosition() const
{
    return edit().cursorPosition();
}

void line_edit_text::setCursorPosition(int position)
{
    edit().setCursorPosition(position);
}

QString line_edit_text::text(int start, int end) const
{
    return edit().text().mid(start, end - start);
}

int line_edit_text::characterCount() const
{
    return int(edit().text().size());
}

void line_edit_text::scrollToSubstring(int start, int end)
{
    // The caret ends at start, so that is the position the line edit keeps in view.
    edit().setCursorPosition(end);
    edit().setCursorPosition(start);
}

QString line_edit_text::attributes(int, int *start, int *end) const
{
    *start = 0;
    *end = characterCount();
    return {};
}

// Measured from the caret, the one place the line edit tells.
QRect line_edit_text::characterRect(int offset) const
{
    const QString all = edit().text();
    if (offset < 0 || offset >= all.size())
        return {};
    const QFontMetrics metrics(edit().font());
    const QRect caret = edit().inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int cursor = edit().cursorPosition();
    // With the caret at 3, character 5 lies to the right by the width of characters 3 and 4, and
    // character 1 to the left by that of 1 and 2.
    const int x = caret.x()
                  + (offset >= cursor ? metrics.horizontalAdvance(all.mid(cursor, offset - cursor))
                                      : -metrics.horizontalAdvance(all.mid(offset, cursor - offset)));
    return QRect(edit().mapToGlobal(QPoint(x, caret.y())), QSize(metrics.horizontalAdvance(all.at(offset)), caret.height()));
}

int line_edit_text::offsetAtPoint(const QPoint &point) const
{
    for (int offset = 0; offset < characterCount(); ++offset) {
        const QRect r = characterRect(offset);
        // Only the horizontal position counts, as the text is one line; a point beside the
        // characters gives -1.
        if (point.x() >= r.left() && point.x() <= r.right())
            return offset;
    }
    return -1;
}

void line_edit_text::deleteText(int start, int end)
{
    // The change is made on a copy: removing 2 to 4 from "abcdef" sets "abef". Setting the text
    // also moves the caret to the end and clears the undo history.
    edit().setText(edit().text().remove(start, end - start));
}

void line_edit_text::insertText(int offset, const QString &text)
{
    edit().setText(edit().text().insert(offset, text));
}

void line_edit_text::replaceText(int start, int end, const QString &text)
{
    edit().setText(edit().text().replace(start, end - start, text));
}
