#pragma once

// One window of ours as the X11 desktop sees it.

#include "attention_request.h"
#include "window_dressing.h"
#include "x11_connection.h"
#include "x11_event_watch.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>

class QScreen;
class QWidget;
class window_dresser;

// Holds all that the program keeps of one window on the desktop: its type
// and task-bar entry, whether it stays above, its frame and its place, and a
// request for attention. Made by window_dresser as the window is created, a
// child of the window, and the one place that follows the window's showing
// and hiding:
//
// - before each mapping (Show), the states of our own are written into
//   _NET_WM_STATE without reading what is there (Qt merges its own into it
//   as it maps the window, and the manager drops it when the window is
//   withdrawn), with the type and the title; a first showing centres the
//   window, a later one gives back the place it had;
// - just after the mapping request (ShowToParent), the manager is asked for
//   each state too, since a window hidden and at once shown again may be
//   mapped before the manager has withdrawn it; a window shown for an answer
//   writes the time of now as its user time;
// - once mapped, such a window asks to be activated with that time;
// - at each hiding, its place is noted; it is given back at the next
//   showing while the frame lies wholly on one monitor there;
// - a window that must not be minimised is shown again as soon as the
//   manager minimises it.
//
// Off X11 it centres and keeps places through Qt alone.
class x11_window final : public QObject
{
    // For findChild, which tells objects apart by their meta-object.
    Q_OBJECT

public:
    x11_window(QWidget &window, const window_dressing &how, window_dresser &dresser);

    // The object of a dressed window; null for a window never dressed.
    static x11_window *of(QWidget &window);

    // False off X11, where Qt alone does what can be done.
    bool on_x11() const { return x_ != nullptr; }

    // Keeps the window in the always-on-top band, or takes it out.
    void keep_above(bool above);

    // Brings the window before the person to be answered: in front and
    // active where the manager allows it, asking for attention where not.
    void show_for_answer();

    // The monitors have changed: a window shown is moved onto one if its
    // frame no longer lies wholly on one; the main window only if no part
    // of it is left on any.
    void keep_on_a_monitor();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The protocols Qt gives the window, but for the offer of the focus.
    void refuse_focus_offers();
    // Opened centred by its outer rectangle, so it asks for its frame.
    bool placed_by_frame() const;
    // Its own frame once the manager has told it, else the last one given.
    std::optional<QMargins> best_frame() const;
    void seen(const xcb_generic_event_t &event);

    void before_mapping();
    void after_mapping_request();
    void hidden();
    void place_first();
    void centre(QScreen &on, QMargins device_frame);
    void centre_anew();
    void give_back_place();
    void take_back_from_minimised();
    void place_client_at(const QRect &client);
    void check_placement(QPoint root_position);
    void request_activation();

    QWidget &window_;
    const window_dressing how_;
    window_dresser &dresser_;
    x11_connection *x_;
    xcb_window_t id_ = XCB_WINDOW_NONE;
    std::optional<x11_event_watch> watch_;

    bool above_ = false;
    bool shown_before_ = false;

    // Centred by a guessed frame until its own is known, on this screen.
    QPointer<QScreen> awaiting_own_frame_on_;
    // Its own frame in device pixels, once the manager has told it.
    std::optional<QMargins> own_frame_;

    // The place at the last hiding: as Qt has it, and the client window's
    // in the root window's device pixels.
    std::optional<QRect> place_;
    std::optional<QPoint> root_position_at_hiding_;
    // Where the manager last said, in a configure event of its own, that it
    // put the client window, and what it had said at the last hiding. Some
    // managers tell a place within the frame there before they place it, so
    // this is trusted only where the manager is known to place frames where
    // client windows ask to go.
    std::optional<QPoint> reported_position_;
    std::optional<QPoint> reported_position_at_hiding_;
    // Where the client window was last asked to go, until the manager has
    // said where it put it.
    std::optional<QRect> asked_place_;

    bool mapped_ = false;
    // The time of now taken for an answer: written as the user time and
    // sent with the activation request once the window is mapped.
    std::optional<xcb_timestamp_t> answer_time_;
    bool activation_pending_ = false;
    std::unique_ptr<attention_request> attention_;
};
