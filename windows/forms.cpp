#include "forms.h"

#include "frame_centring.h"
#include "place_keeping.h"
#include "widget_operations.h"
#include "window_accessibility.h"
#include "window_type.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTimer>

namespace windows {

namespace {

// A window of fixed size with a title bar and a close box only.
void fix_frame(QWidget &window, Qt::WindowType type)
{
    window.setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window.setFixedSize(window.size());
}

// Read as PNG without guessing: left to guess the format, or even told it
// but free to guess, Qt loads every image plugin, and the JPEG library with
// one of them, to ask each.
QPixmap png(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The small picture in the title bar, the large one for the desktop's
// window lists.
void give_icon(QWidget &window)
{
    QIcon icon;
    icon.addPixmap(png(QStringLiteral(":/icons/vorlix-timer-16.png")));
    icon.addPixmap(png(QStringLiteral(":/icons/vorlix-timer-32.png")));
    window.setWindowIcon(icon);
}

// The program's first image read looks through Qt's image plugins, which
// would hold up the first frame; the icon is not needed before it.
class icon_after_first_paint : public QObject
{
public:
    explicit icon_after_first_paint(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            auto &window = *static_cast<QWidget *>(watched);
            window.removeEventFilter(this);
            QTimer::singleShot(0, &window, [&window] { give_icon(window); });
            deleteLater();
        }
        return false;
    }
};


// The Designer files hold sizes in pixels at 96 dpi, the fonts are in
// points: the window and its controls grow with the logical DPI as the fonts
// do, so that they keep their size in twips. Where Qt scales the windows
// itself, its logical DPI is what is left after its own scaling. Before the
// window's first showing, which centres it by its size.
void follow_font_dpi(QWidget &window)
{
    const qreal factor = window.screen()->logicalDotsPerInch() / 96;
    if (factor == 1)
        return;
    // By the edges, so that controls that meet still meet.
    const auto scaled = [factor](const QRect &r) {
        const QPoint first(qRound(r.left() * factor), qRound(r.top() * factor));
        const QPoint past(qRound((r.left() + r.width()) * factor), qRound((r.top() + r.height()) * factor));
        return QRect(first, past - QPoint(1, 1));
    };
    for (QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->setGeometry(scaled(control->geometry()));
    window.resize(scaled(window.rect()).size());
}

// Where the text of a control is drawn.
QRect text_room(QWidget &control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(&control)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        // QLineEdit's own margins inside the style's rectangle.
        return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).adjusted(2, 1, -2, -1);
    }
    if (auto *button = qobject_cast<QPushButton *>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    return control.contentsRect();
}

bool text_fits(QWidget &control, const QFont &font)
{
    const QString text = control.property("text").toString();
    const QFontMetrics metrics(font);
    const QRect room = text_room(control);
    if (auto *label = qobject_cast<QLabel *>(&control)) {
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect used = metrics.boundingRect(room, flags, text);
        return used.width() <= room.width() && used.height() <= room.height();
    }
    return metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
}

// Where the face a control names is missing, another one stands in with
// other metrics: the control's text is made smaller until it fits, each
// time the program changes the text or its font.
class fit_text : public QObject
{
public:
    explicit fit_text(QWidget &control)
        : QObject(&control), control_(control), asked_(control.font().pointSizeF()), shown_(asked_)
    {
        control.installEventFilter(this);
        if (auto *edit = qobject_cast<QLineEdit *>(&control))
            connect(edit, &QLineEdit::textChanged, this, &fit_text::fit);
        fit();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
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
        while (font.pointSizeF() > 1 && !text_fits(control_, font))
            font.setPointSizeF(font.pointSizeF() - 0.25);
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

void fit_text_where_face_missing(QWidget &window)
{
    for (QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const bool has_text = qobject_cast<QLabel *>(control) || qobject_cast<QLineEdit *>(control)
                              || qobject_cast<QPushButton *>(control);
        if (has_text && QFontInfo(control->font()).family() != control->font().family())
            new fit_text(*control);
    }
}

} // namespace

Form1::Form1()
{
    // First, so that the window manager answers while the controls are built.
    centre_when_first_shown(*this);
    setupUi(this);
    // Point sizes of a quarter point do not fit a Designer file.
    set_font_size(*Label3, 9.75f);
    set_font_size(*Label1, 26.25f);
    follow_font_dpi(*this);
    fit_text_where_face_missing(*this);
    new icon_after_first_paint(*this);
    keep_place_when_hidden(*this);
    Command1->setFocus();
}

Interfaccia::Interfaccia()
{
    // A screen reader reads a dialog's labels: the question.
    present_as(*this, QAccessible::Dialog);
    centre_when_first_shown(*this);
    setupUi(this);
    for (QWidget *control : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Command1),
                             static_cast<QWidget *>(Command2)})
        set_font_size(*control, 13.5f);
    follow_font_dpi(*this);
    fit_text_where_face_missing(*this);
    new icon_after_first_paint(*this);
    keep_place_when_hidden(*this);
    Command1->setFocus();
}

OKK::OKK()
{
    // A screen reader reads an alert with its description, whatever the
    // person chose for descriptions elsewhere.
    present_as(*this, QAccessible::AlertMessage);
    setupUi(this);
    follow_font_dpi(*this);
    fit_text_where_face_missing(*this);
    fix_frame(*this, Qt::Window);
    keep_off_taskbar(*this);
    centre_when_first_shown(*this);
    keep_place_when_hidden(*this);
    Command1->setFocus();
    // The alert's description is its message, spoken when the alert becomes
    // active.
    connect(Text1, &QLineEdit::textChanged, this, &QWidget::setAccessibleDescription);
}

Display::Display()
{
    setupUi(this);
    follow_font_dpi(*this);
    // A plain window with a tool window's look, not Qt::Tool: see
    // show_as_tool_window. Like a tool window it does not keep the program
    // running once the user has closed the other windows.
    fix_frame(*this, Qt::Window);
    setAttribute(Qt::WA_QuitOnClose, false);
    show_as_tool_window(*this);
    keep_off_taskbar(*this);
    show_no_title(*this);
    keep_place_when_hidden(*this);
    setAutoFillBackground(true);
    paint_background();
}

void Display::set_background(colour background)
{
    background_ = background;
    paint_background();
    // The flip marks the start of a period: painted now, not after whatever
    // the program does before it next returns to the event loop.
    repaint();
}

void Display::paint_background()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background_.paint(palette));
    setPalette(palette);
}

} // namespace windows
