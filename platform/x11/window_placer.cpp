#include "window_placer.h"

#include "frame_geometry.h"
#include "x11_window.h"

#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// Well within the half second in which a minimised window must be back.
constexpr int settling_time_ms = 150;

} // namespace

QList<QRect> monitor_geometries()
{
    QList<QRect> all;
    for (const QScreen *screen : QGuiApplication::screens())
        all.append(screen->geometry());
    return all;
}

window_placer::window_placer(QWidget &window, const window_dressing &how, x11_window *dressed,
                             const manager_knowledge &manager, std::function<QRect()> monitor)
    : QObject(&window), window_(window), how_(how), x11_(dressed), manager_(manager), monitor_(std::move(monitor))
{
    window.installEventFilter(this);
    if (!dressed)
        return;
    connect(dressed, &x11_window::frame_told, this, &window_placer::own_frame_told);
    connect(dressed, &x11_window::placed_by_manager, this, &window_placer::placed_by_manager);
    // Asked now, so that the manager's answer comes in while the window is
    // made ready. Only the windows placed by their frame ask for it; a tool
    // window's frame is no guess for the others'.
    if (placed_by_frame())
        dressed->request_frame_extents();
}

bool window_placer::placed_by_frame() const
{
    return how_.centred || how_.main_window;
}

std::optional<QMargins> window_placer::own_frame() const
{
    return x11_ ? x11_->frame_extents() : std::nullopt;
}

bool window_placer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &window_)
        return false;
    switch (event->type()) {
    // A spontaneous show or hide is the manager's, as it minimises the
    // window and gives it back or flashes its state as it takes it on: the
    // window stays where it is.
    case QEvent::Show:
        if (event->spontaneous())
            break;
        if (!std::exchange(shown_before_, true)) {
            if (placed_by_frame())
                place_first();
        } else {
            give_back_place();
        }
        break;
    case QEvent::Hide:
        if (!event->spontaneous())
            hidden();
        break;
    case QEvent::WindowStateChange:
        if (how_.never_minimised && window_.isVisible() && window_.isMinimized())
            // Once the manager is done: one that hides the windows of a
            // workspace the person leaves may say so before it names the
            // new workspace.
            QTimer::singleShot(settling_time_ms, this, [this] { take_back_from_minimised(); });
        break;
    default:
        break;
    }
    return false;
}

void window_placer::place_first()
{
    const QRect on = monitor_();
    if (!x11_) {
        centre(on, {});
        return;
    }
    // A window made a while before its first showing has heard of its own
    // frame by then. The first window is built long enough for the
    // manager's answer to have come by its showing; later ones are shown as
    // they are made, and start from the frame the manager gave the one
    // before. Either is centred anew if the manager tells another later.
    if (const std::optional<QMargins> own = own_frame()) {
        centre(on, *own);
        return;
    }
    if (!manager_.last_frame()) {
        if (const std::optional<QMargins> frame = x11_->read_frame_extents()) {
            emit frame_told(*frame);
            centre(on, *frame);
            return;
        }
    }
    centre(on, manager_.last_frame().value_or(QMargins()));
}

void window_placer::own_frame_told(QMargins frame)
{
    emit frame_told(frame);
    if (centred_ && frame != centred_->frame)
        centre(centred_->monitor, frame);
}

void window_placer::centre_anew()
{
    centre(monitor_(), best_frame(own_frame(), manager_).value_or(QMargins()));
}

void window_placer::keep_on_a_monitor()
{
    if (window_.isVisible()
        && centred_anew_on_new_monitors(window_.frameGeometry(), how_.main_window, monitor_geometries()))
        centre_anew();
}

void window_placer::hidden()
{
    centred_.reset();
    if (window_.isMinimized())
        return;
    place_at_hiding place{.geometry = window_.geometry()};
    if (x11_) {
        place.reported_position = x11_->reported_position();
        // As Qt has heard it from the server, the frame's moves included.
        if (const QScreen *screen = window_.screen())
            place.root_position = device_position(place.geometry.topLeft(), screen->geometry(),
                                                  window_.devicePixelRatioF());
    }
    place_ = place;
}

void window_placer::give_back_place()
{
    const return_to_place back = place_to_give_back(place_, window_.geometry(), window_.frameGeometry(), own_frame(),
                                                    window_.devicePixelRatioF(), monitor_geometries(), manager_);
    switch (back.way) {
    case return_to_place::how::centre_anew:
        centre_anew();
        return;
    case return_to_place::how::geometry:
        window_.setGeometry(back.geometry);
        return;
    case return_to_place::how::client_area:
        place_client_at(back.geometry);
        return;
    case return_to_place::how::root_position:
        if (x11_)
            x11_->move_client_window(back.root_position);
        return;
    case return_to_place::how::none:
        return;
    }
}

void window_placer::take_back_from_minimised()
{
    if (!window_.isVisible() || !window_.isMinimized())
        return;
    if (x11_) {
        const x11_window::workspaces on = x11_->read_workspaces();
        if (!taken_back_from_minimised(how_.on_every_workspace, on.current, on.its))
            return;
    }
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    // A window that waits for an answer is brought back as it came: in
    // front, active, and with its keys held back for a moment.
    if (how_.takes_focus && x11_)
        x11_->show_for_answer();
}

void window_placer::centre(const QRect &monitor, QMargins device_frame)
{
    const QRect client = centred_client_area(window_.size(), device_frame, monitor, window_.devicePixelRatioF());
    place_client_at(client);
    centred_ = centring{monitor, device_frame, client};
}

void window_placer::place_client_at(const QRect &client)
{
    window_.setGeometry(geometry_to_ask(client, best_frame(own_frame(), manager_), window_.devicePixelRatioF(),
                                        manager_, x11_ && x11_->mapped()));
    asked_place_ = client;
}

void window_placer::placed_by_manager(QPoint root_position)
{
    const QScreen *screen = window_.screen();
    // Only a mapped window is moved; before, some managers answer the
    // request for the frame with the frame's corner as a place. Qt's
    // geometry is no witness either: it may be the place in the frame for a
    // moment as the manager takes the window on.
    if (centred_ && x11_ && x11_->mapped()
        && (!screen
            || root_position
                   != device_position(centred_->client.topLeft(), screen->geometry(), window_.devicePixelRatioF())))
        centred_.reset();
    if (!asked_place_)
        return;
    const QRect asked = *std::exchange(asked_place_, std::nullopt);
    if (manager_.frame_goes_where_client_asked() || !screen)
        return;
    const QPoint asked_device = device_position(asked.topLeft(), screen->geometry(), window_.devicePixelRatioF());
    if (frame_went_where_client_asked(asked_device, root_position, best_frame(own_frame(), manager_))) {
        emit frame_found_where_client_asked();
        // Once Qt has heard where the window went, or it would take the
        // place asked for as the place it has.
        QTimer::singleShot(0, this, [this, asked] { window_.setGeometry(asked); });
    }
}
