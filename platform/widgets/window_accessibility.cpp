#include "window_accessibility.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>

namespace {

const char role_property[] = "accessible_role";

// The text of a line edit, as Qt's own interface has it, except that the
// whole text is one run of attributes: a line edit has none.
class line_edit_text : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface
{
public:
    explicit line_edit_text(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? edit().text() : QAccessibleWidget::text(kind);
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind == QAccessible::Value)
            edit().setText(text);
        else
            QAccessibleWidget::setText(kind, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !edit().isReadOnly();
        state.readOnly = edit().isReadOnly();
        state.selectableText = true;
        return state;
    }

    // QAccessibleTextInterface
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && edit().hasSelectedText()) {
            *start = edit().selectionStart();
            *end = edit().selectionEnd();
        }
    }
    int selectionCount() const override { return edit().hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { edit().setSelection(start, end - start); }
    void removeSelection(int) override { edit().deselect(); }
    void setSelection(int, int start, int end) override { edit().setSelection(start, end - start); }
    int cursorPosition() const override { return edit().cursorPosition(); }
    void setCursorPosition(int position) override { edit().setCursorPosition(position); }
    QString text(int start, int end) const override { return edit().text().mid(start, end - start); }
    int characterCount() const override { return int(edit().text().size()); }
    void scrollToSubstring(int start, int end) override
    {
        edit().setCursorPosition(end);
        edit().setCursorPosition(start);
    }
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Measured from the caret, the one place the line edit tells.
    QRect characterRect(int offset) const override
    {
        const QString all = edit().text();
        if (offset < 0 || offset >= all.size())
            return {};
        const QFontMetrics metrics(edit().font());
        const QRect caret = edit().inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int cursor = edit().cursorPosition();
        const int x = caret.x()
                      + (offset >= cursor ? metrics.horizontalAdvance(all.mid(cursor, offset - cursor))
                                          : -metrics.horizontalAdvance(all.mid(offset, cursor - offset)));
        return QRect(edit().mapToGlobal(QPoint(x, caret.y())), QSize(metrics.horizontalAdvance(all.at(offset)), caret.height()));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        for (int offset = 0; offset < characterCount(); ++offset) {
            const QRect r = characterRect(offset);
            if (point.x() >= r.left() && point.x() <= r.right())
                return offset;
        }
        return -1;
    }

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override { edit().setText(edit().text().remove(start, end - start)); }
    void insertText(int offset, const QString &text) override { edit().setText(edit().text().insert(offset, text)); }
    void replaceText(int start, int end, const QString &text) override
    {
        edit().setText(edit().text().replace(start, end - start, text));
    }

private:
    QLineEdit &edit() const { return *static_cast<QLineEdit *>(widget()); }
};

// A line edit that Tab reaches selects its text, and the caret's move is
// reported before the focus: a screen reader then takes the line edit for
// focused already, and ignores the report of the focus. The line edit takes
// the focus without selecting, and selects once the focus is reported. On
// the whole application, as the line edit's interface may be made only by
// its first report.
class focus_before_selection : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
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
        QFocusEvent unselected(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(edit, &unselected);
        QMetaObject::invokeMethod(edit, [edit] {
            if (edit->hasFocus() && !edit->hasSelectedText())
                edit->selectAll();
        }, Qt::QueuedConnection);
        return true;
    }
};

// Consulted before Qt's own factory, with the name of each class of the
// object from its own up.
QAccessibleInterface *interface_for(const QString &class_name, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (class_name == QLatin1String("QLineEdit")) {
        auto *edit = static_cast<QLineEdit *>(widget);
        if (edit->echoMode() != QLineEdit::Normal)
            return nullptr;
        return new line_edit_text(edit);
    }
    // Reached with "QWidget" only for a class that Qt does not know by a
    // name of its own.
    if (class_name != QLatin1String("QWidget") || !widget->isWindow())
        return nullptr;
    const QVariant role = widget->property(role_property);
    return new QAccessibleWidget(widget, role.isValid() ? QAccessible::Role(role.toInt()) : QAccessible::Window);
}

} // namespace

void make_windows_accessible()
{
    QAccessible::installFactory(interface_for);
    QCoreApplication::instance()->installEventFilter(new focus_before_selection(QCoreApplication::instance()));
}

void present_as(QWidget &window, QAccessible::Role role)
{
    window.setProperty(role_property, int(role));
}
