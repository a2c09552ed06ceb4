#pragma once

// One window of ours as the X11 desktop sees it: its EWMH and ICCCM state.

#include "attention_request.h"
#include "window_dressing.h"
#include "x11_connection.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

// The window's type, task-bar entry, stacking, workspaces, user time and
// request for attention, its activation, and what the manager says back of
// it: its frame, where it put the client window, whether it is mapped. The
// one writer of these, as KWindowSystem's NETWinInfo is: made by the
// window_dresser on X11 as the window is created, a child of the window, and
// fed the window's X events by the connection's event watch.
//
// - before each mapping (Show), the states of our own are written into
//   _NET_WM_STATE without reading what is there (Qt merges its own into it
//   as it maps the window, and the manager drops it when the window is
//   withdrawn), with the type and the title;
// - just after the mapping request (ShowToParent), the manager is asked for
//   each state too, since a window hidden and at once shown again may be
//   mapped before the manager has withdrawn it; a window shown for an answer
//   writes the time of now as its user time;
// - once mapped, such a window asks to be activated with that time.
class x11_window final : public QObject, public x11_event_sink
{
    Q_OBJECT

public:
    x11_window(QWidget &window, const window_dressing &how, x11_connection &x);
    ~x11_window() override;

    // The object of a window dressed on X11; null for a window never dressed.
    static x11_window *of(QWidget &window);

    xcb_window_t id() const { return id_; }

    // Keeps the window in the always-on-top band, or takes it out.
    void keep_above(bool above);

    // Brings the window before the person to be answered: in front and
    // active where the manager allows it, asking for attention where not.
    void show_for_answer();

    // Asks the manager to tell the frame it will give the window, and
    // follows the frame it tells from then on.
    void request_frame_extents();
    // The frame, in device pixels, as the manager last told it: read without
    // waiting at each word of it, or here, in one round trip, if none has
    // come yet. A manager may answer the request with no frame at all and
    // tell the real one only as it maps the window: an all-zero frame is no
    // frame told.
    std::optional<QMargins> frame_extents() const { return frame_; }
    std::optional<QMargins> read_frame_extents();

    // Where the manager last said, in a configure event of its own, that it
    // put the client window, in the root window's device pixels.
    std::optional<QPoint> reported_position() const { return reported_position_; }

    bool mapped() const { return mapped_; }

    // Moves the client window there, in the root window's device pixels,
    // where Qt believes it is already.
    void move_client_window(QPoint root_position);

    // The window's workspace and the person's, as the manager has them; both
    // asked together, in one round trip.
    struct workspaces
    {
        std::optional<std::uint32_t> current;
        std::optional<std::uint32_t> its;
    };
    workspaces read_workspaces();

    // An X event about this window.
    void seen(const xcb_generic_event_t &event) override;

signals:
    // The manager has told the window's frame, or a frame other than the
    // one it told before.
    void frame_told(QMargins frame);
    // The manager said where it put the client window.
    void placed_by_manager(QPoint root_position);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The protocols Qt gives the window, but for the offer of the focus.
    void refuse_focus_offers();

    void frame_changed();
    void take_frame_reply();
    void told(std::optional<QMargins> frame);

    void before_mapping();
    void after_mapping_request();
    void request_activation();

    QWidget &window_;
    const window_dressing how_;
    x11_connection &x_;
    xcb_window_t id_;

    bool above_ = false;
    bool frame_requested_ = false;
    std::optional<QMargins> frame_;
    // The read of the frame last changed, until its reply is in.
    std::optional<xcb_get_property_cookie_t> frame_cookie_;
    QTimer frame_poll_;
    std::optional<QPoint> reported_position_;
    bool mapped_ = false;
    // The time of now taken for an answer: written as the user time and
    // sent with the activation request once the window is mapped.
    std::optional<xcb_timestamp_t> answer_time_;
    bool activation_pending_ = false;
    std::unique_ptr<attention_request> attention_;
};

// The object of a window that the program uses on X11, which must have been
// dressed before: one that was not would silently lose its state on the
// desktop, so the program stops there, naming the window.
x11_window &dressed_on_x11(QWidget &window);
