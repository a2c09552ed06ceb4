#include "window_icon.h"

#include <QEvent>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace {

// Read as PNG without guessing: left to guess the format, or even told it
// but free to guess, Qt loads every image plugin, and the JPEG library with
// one of them, to ask each.
QPixmap png(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

void give_icon(QWidget &window)
{
    QIcon icon;
    icon.addPixmap(png(QStringLiteral(":/icons/vorlix-timer-16.png")));
    icon.addPixmap(png(QStringLiteral(":/icons/vorlix-timer-32.png")));
    window.setWindowIcon(icon);
}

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

void give_icon_after_first_paint(QWidget &window)
{
    new icon_after_first_paint(window);
}
