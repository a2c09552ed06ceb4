/* An LD_PRELOAD counter of the program's synchronous X round trips: one line per wait for a reply that blocks. */

/* Every reply function of libxcb ends in a jump to xcb_wait_for_reply
 * through its PLT, so interposing that one function sees every reply read
 * by anybody. A wait is the program's own when the nearest caller outside
 * libxcb and its helper libraries (xcb-ewmh, xcb-icccm), this library and
 * Qt's xcb plugin lies in the executable (our code
 * is linked into it statically): the plugin's waits on our behalf, asked
 * for through its native interface, are ours too, while those of its own
 * work, reached through Qt's libraries, are Qt's. A wait whose reply has
 * already arrived costs no round trip and is not written.
 *
 * VORLIX_ROUND_TRIP_LOG names the file; each line is
 *     <CLOCK_MONOTONIC ns> <ours|qt> <atom|other> <module>+<offset> [symbol]
 * so a driver that notes the same clock cuts it into phases. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

typedef void *wait_for_reply_fn(xcb_connection_t *, unsigned int, xcb_generic_error_t **);
typedef xcb_intern_atom_reply_t *intern_atom_reply_fn(xcb_connection_t *, xcb_intern_atom_cookie_t,
                                                      xcb_generic_error_t **);

static wait_for_reply_fn *real_wait_for_reply;
static intern_atom_reply_fn *real_intern_atom_reply;
static int log_fd = -1;
static const void *program_base;   /* where the executable is loaded */
static const void *own_base;       /* where this library is loaded */
static const void *xcb_base;

/* Set while an atom's reply is read, so the wait inside knows what it is. */
static __thread int reading_atom;

static const void *base_of(const void *address)
{
    Dl_info info;
    return dladdr(address, &info) ? info.dli_fbase : NULL;
}

static int first_object(struct dl_phdr_info *info, size_t size, void *data)
{
    (void)size;
    *(const void **)data = (const void *)info->dlpi_addr;
    return 1;
}

__attribute__((constructor)) static void start(void)
{
    real_wait_for_reply = (wait_for_reply_fn *)dlsym(RTLD_NEXT, "xcb_wait_for_reply");
    real_intern_atom_reply = (intern_atom_reply_fn *)dlsym(RTLD_NEXT, "xcb_intern_atom_reply");
    xcb_base = base_of((const void *)real_wait_for_reply);
    own_base = base_of((const void *)start);
    /* The first object dl_iterate_phdr reports is the executable. */
    dl_iterate_phdr(first_object, &program_base);
    const char *path = getenv("VORLIX_ROUND_TRIP_LOG");
    if (path)
        log_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    /* backtrace() loads the unwinder on its first call: not inside a wait. */
    void *frames[1];
    backtrace(frames, 1);
}

/* Qt's xcb plugin, or one of libxcb's own helper libraries (xcb-ewmh,
 * xcb-icccm, xcb-sync): their reply functions wait for whoever called them. */
static int passed_over(const Dl_info *info)
{
    if (!info->dli_fname)
        return 0;
    const char *name = strrchr(info->dli_fname, '/');
    name = name ? name + 1 : info->dli_fname;
    return strstr(name, "libQt6XcbQpa.so") == name || strncmp(name, "libxcb-", 7) == 0;
}

/* Writes the line of one blocking wait, named by the nearest caller that is
 * neither libxcb nor one of its helper libraries, this library nor Qt's xcb
 * plugin. */
static void record(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    void *frames[32];
    int depth = backtrace(frames, 32);
    Dl_info caller = {0};
    const void *address = NULL;
    for (int i = 1; i < depth; ++i) {
        Dl_info info;
        if (!dladdr(frames[i], &info) || info.dli_fbase == xcb_base || info.dli_fbase == own_base
            || passed_over(&info))
            continue;
        caller = info;
        address = frames[i];
        break;
    }
    const char *module = caller.dli_fname ? strrchr(caller.dli_fname, '/') : NULL;
    module = module ? module + 1 : (caller.dli_fname && *caller.dli_fname ? caller.dli_fname : "program");
    char line[512];
    int length = snprintf(line, sizeof line, "%lld %s %s %s+0x%lx %s\n",
                          (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                          caller.dli_fbase == program_base ? "ours" : "qt",
                          reading_atom ? "atom" : "other", module,
                          (unsigned long)((const char *)address - (const char *)caller.dli_fbase),
                          caller.dli_sname ? caller.dli_sname : "");
    if (length > 0)
        (void)!write(log_fd, line, (size_t)length < sizeof line ? (size_t)length : sizeof line - 1);
}

void *xcb_wait_for_reply(xcb_connection_t *c, unsigned int request, xcb_generic_error_t **e)
{
    if (log_fd >= 0) {
        /* Without a flush, a reply that is already in was asked for earlier
         * and arrived without our waiting for it. */
        void *reply = NULL;
        if (xcb_poll_for_reply(c, request, &reply, e))
            return reply;
        record();
    }
    return real_wait_for_reply(c, request, e);
}

xcb_intern_atom_reply_t *xcb_intern_atom_reply(xcb_connection_t *c, xcb_intern_atom_cookie_t cookie,
                                               xcb_generic_error_t **e)
{
    ++reading_atom;
    xcb_intern_atom_reply_t *reply = real_intern_atom_reply(c, cookie, e);
    --reading_atom;
    return reply;
}
