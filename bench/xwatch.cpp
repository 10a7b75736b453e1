/*
 * Gives the watchers a monotonic millisecond clock, lookups of atoms and window properties that
 * each wait for the server's reply, and a display connection that needs the Damage extension and
 * hears of top-level windows being created and mapped. It also starts a program in a process group
 * of its own and ends it. Because start sets that group, stop can signal every process the program
 * started through the negative pid.
 */
#include "xwatch.h"

#include <xcb/damage.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace XWatch {

double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Seconds and nanoseconds become milliseconds: 2 s and 500000 ns give 2000.5.
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    // A failed request yields no reply, so the result is None.
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

namespace {

xcb_get_property_reply_t* propertyReply(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
{
    // Reads at most 1024 32-bit units (4096 bytes) from the start, without deleting the property;
    // longer values come back cut.
    return xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1024), nullptr);
}

}  // namespace

std::string textProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
{
    std::string text;
    if (xcb_get_property_reply_t* reply = propertyReply(c, w, name, type)) {
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    std::size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return text;
}

std::vector<std::uint32_t> listProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
{
    std::vector<std::uint32_t> values;
    if (xcb_get_property_reply_t* reply = propertyReply(c, w, name, type)) {
        if (reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            // The value length is in bytes, so dividing by 4 gives the count of values; any other
            // format leaves the list empty.
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    return values;
}

xcb_connection_t* connect(const char* watcher)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "%s: cannot open the display\n", watcher);
        return nullptr;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "%s: the display has no Damage extension\n", watcher);
        return nullptr;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // SubstructureNotify on the root reports CreateNotify and MapNotify for its direct children,
    // the top-level windows.
    xcb_change_window_attributes(c, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    return c;
}

pid_t start(char** argv)
{
    const pid_t child = fork();
    if (child == 0) {
        // Both processes set the group, so it is in place whichever runs first.
        setpgid(0, 0);
        execvp(argv[0], argv);
        std::perror("exec");
        _exit(127);
    }
    setpgid(child, child);
    return child;
}

void stop(pid_t program)
{
    // Zero while it runs; its number once it has ended, or an error once it has been waited for.
    if (waitpid(program, nullptr, WNOHANG) != 0)
        return;
    kill(-program, SIGTERM);
    // Waits up to 40 times 50 ms, two seconds, after SIGTERM before SIGKILL.
    for (int i = 0; i < 40 && waitpid(program, nullptr, WNOHANG) == 0; ++i)
        usleep(50000);
    kill(-program, SIGKILL);
    waitpid(program, nullptr, 0);
}

}  // namespace XWatch
