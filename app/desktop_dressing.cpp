#include "desktop_dressing.h"

#include "window_dresser.h"
#include "window_set.h"

void dress_for_desktop(window_set &finestre, window_dresser &dresser)
{
    finestre.Form1.on_creation([&dresser](windows::Form1 &form) {
        dresser.dress(form, {.main_window = true, .centred = true});
    });
    finestre.Interfaccia.on_creation([&dresser](windows::Interfaccia &prompt) {
        dresser.dress(prompt, {.centred = true});
    });
    finestre.OKK.on_creation([&dresser](windows::OKK &alert) {
        dresser.dress(alert, {.centred = true, .on_task_bar = false, .never_minimised = true});
    });
    finestre.Display.on_creation([&dresser](windows::Display &display) {
        dresser.dress(display, {.on_task_bar = false,
                                .tool_window = true,
                                .on_every_workspace = true,
                                .takes_focus = false,
                                .never_minimised = true});
    });
}
