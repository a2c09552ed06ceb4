/* Starts a program and prints how long it took from exec to its first top-level window's map and first paint. */

/* The helper watches the root of the X server for new top-level windows,
 * starts the program with posix_spawn, and follows each window the program
 * creates: the first that maps gives the map time, the first damage to that
 * window (Qt's first backing-store flush; its windows have no background to
 * clear) the paint time. Then it ends the program, by its id, and prints
 *     <ms to map> <ms to first paint>
 * A window mapped before the helper could follow it is a lost start: exit 2. */

#define _GNU_SOURCE
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

extern char **environ;

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int fail(const char *why)
{
    fprintf(stderr, "first_frame: %s\n", why);
    return 1;
}

int main(int argc, char *argv[])
{
    if (argc < 2)
        return fail("usage: first_frame PROGRAM [ARG...]");
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c))
        return fail("cannot connect to the X server");
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present)
        return fail("the X server has no DAMAGE extension");
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t substructure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &substructure));

    pid_t pid;
    const double exec = now_ms();
    if (posix_spawn(&pid, argv[1], NULL, NULL, argv + 1, environ) != 0)
        return fail("cannot start the program");

    double mapped = 0, painted = 0;
    xcb_window_t shown = XCB_WINDOW_NONE;
    int status = 0;
    xcb_generic_event_t *e;
    while (!painted && (e = xcb_wait_for_event(c))) {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const xcb_create_notify_event_t *created = (const xcb_create_notify_event_t *)e;
            if (!created->override_redirect && created->parent == root) {
                const xcb_window_t w = created->window;
                const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &structure);
                xcb_damage_create(c, xcb_generate_id(c), w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                /* Followed from here on: it must not have been mapped before. */
                xcb_get_window_attributes_reply_t *a =
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), NULL);
                if (a && a->map_state != XCB_MAP_STATE_UNMAPPED)
                    status = 2;
                free(a);
            }
        } else if (type == XCB_MAP_NOTIFY && !mapped) {
            const xcb_map_notify_event_t *map = (const xcb_map_notify_event_t *)e;
            /* Its own StructureNotify: the window itself, not a frame mapped on the root. */
            if (map->event == map->window && !map->override_redirect) {
                mapped = now_ms();
                shown = map->window;
            }
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            if (mapped && ((const xcb_damage_notify_event_t *)e)->drawable == shown)
                painted = now_ms();
        }
        free(e);
        if (status)
            break;
    }
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    if (status) {
        fail("a window was mapped before it could be followed");
        return status;
    }
    if (!painted)
        return fail("the X connection broke");
    printf("%.3f %.3f\n", mapped - exec, painted - exec);
    return 0;
}
