#include "place_keeping.h"

#include <QEvent>
#include <QWidget>

#include <optional>

namespace {

// The client window's place at the last hiding, given back before the next
// showing: some managers move the client window of a withdrawn window to
// where its frame was.
class place_keeper : public QObject
{
public:
    explicit place_keeper(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        auto &w = *static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Hide && !w.isMinimized()) {
            place_ = w.geometry();
        } else if (event->type() == QEvent::Show && place_ && w.geometry() != *place_) {
            w.setGeometry(*place_);
        }
        return false;
    }

    std::optional<QRect> place_;
};

} // namespace

void keep_place_when_hidden(QWidget &window)
{
    new place_keeper(window);
}
