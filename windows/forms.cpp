#include "forms.h"

#include "dpi_sizing.h"
#include "frame_centring.h"
#include "place_keeping.h"
#include "readable_text.h"
#include "text_fitting.h"
#include "widget_operations.h"
#include "window_accessibility.h"
#include "window_type.h"

#include <QIcon>
#include <QImageReader>
#include <QPixmap>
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

} // namespace

Form1::Form1()
{
    // First, so that the window manager answers while the controls are built.
    centre_main_window_when_first_shown(*this);
    setupUi(this);
    // Point sizes of a quarter point do not fit a Designer file.
    set_font_size(*Label3, 9.75f);
    set_font_size(*Label1, 26.25f);
    follow_font_dpi(*this);
    fit_text_where_face_missing(*this);
    keep_text_readable(*this);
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
    keep_text_readable(*this);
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
    keep_text_readable(*this);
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
