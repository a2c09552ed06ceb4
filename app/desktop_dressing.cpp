/*
 * Registers one callback per window with the set, and each callback passes the new window to the
 * dresser with its own options. The callbacks hold the dresser by reference, so it must outlive
 * every window creation.
 */
#include "desktop_dressing.h"

#include "window_dresser.h"
#include "window_set.h"

void dress_for_desktop(window_set &finestre, window_dresser &dresser)
{
    finestre.Form1.dress_with([&dresser](windows::Form1 &form) {
        dresser.dress(form, {.main_window = true, .centred = true});
    });
    finestre.Interfaccia.dress_with([&dresser](windows::Interfaccia &prompt) {
        dresser.dress(prompt, {.centred = true});
    });
    finestre.OKK.dress_with([&dresser](windows::OKK &alert) {
        dresser.dress(alert, {.centred = true, .on_task_bar = false, .never_minimised = true});
    });
    // Unlike the other three, this window asks for no centring.
    finestre.Display.dress_with([&dresser](windows::Display &display) {
        dresser.dress(display, {.on_task_bar = false,
                                .tool_window = true,
                                .on_every_workspace = true,
                                .takes_focus = false,
                                .never_minimised = true});
    });
}
