// Starts a program on an X display and reports, from outside the program, when each of its
// top-level windows was mapped and first drawn into (X Damage), counted from the moment it was
// started; optionally also the memory of its process tree at a given time. The program itself
// is measured as it ships: nothing in it knows it is being watched.
//
//   startwatch [--pss-at MS] [--stop-at MS] PROGRAM [ARGUMENTS...]
//
// Prints one line per window that was mapped and, with --pss-at, one line with the memory.

#include "proctree.h"
#include "xwatch.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using XWatch::nowMs;

struct Window {
    int order = 0;  // in the order the windows were created
    double mapped = -1;
    double painted = -1;
    std::string title;
    bool splash = false;
};

void usage()
{
    std::fprintf(stderr, "usage: startwatch [--pss-at MS] [--stop-at MS] PROGRAM [ARGUMENTS...]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    double pssAt = -1;
    double stopAt = 8000;
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (first + 1 >= argc)
            usage();
        if (std::strcmp(argv[first], "--pss-at") == 0)
            pssAt = std::atof(argv[first + 1]);
        else if (std::strcmp(argv[first], "--stop-at") == 0)
            stopAt = std::atof(argv[first + 1]);
        else
            usage();
    }
    if (first >= argc)
        usage();

    xcb_connection_t* c = XWatch::connect("startwatch");
    if (!c)
        return 1;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    const xcb_atom_t windowType = XWatch::atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t splashType = XWatch::atom(c, "_NET_WM_WINDOW_TYPE_SPLASH");
    const xcb_atom_t wmName = XWatch::atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = XWatch::atom(c, "UTF8_STRING");

    const double start = nowMs();
    const pid_t child = XWatch::start(argv + first);

    std::map<xcb_window_t, Window> windows;
    bool pssDone = pssAt < 0;
    bool exited = false;
    while (!exited) {
        const double elapsed = nowMs() - start;
        if (!pssDone && elapsed >= pssAt) {
            std::printf("pss at=%.0f kib=%ld uss_kib=%ld\n", elapsed, ProcTree::pssKiB(child), ProcTree::ussKiB(child));
            pssDone = true;
        }
        if (elapsed >= stopAt)
            break;
        double next = stopAt;
        if (!pssDone && pssAt < next)
            next = pssAt;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(std::max(1.0, std::min(50.0, next - elapsed))));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const double when = nowMs() - start;
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (!windows.count(created->window)) {
                    windows[created->window].order = int(windows.size());
                    xcb_damage_create(c, xcb_generate_id(c), created->window,
                                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
                auto it = windows.find(mapped->window);
                if (it != windows.end() && it->second.mapped < 0) {
                    it->second.mapped = when;
                    it->second.title = XWatch::textProperty(c, mapped->window, wmName, utf8);
                    for (const std::uint32_t t : XWatch::listProperty(c, mapped->window, windowType, XCB_ATOM_ATOM))
                        it->second.splash = it->second.splash || t == splashType;
                }
            } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
                const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                auto it = windows.find(damaged->drawable);
                if (it != windows.end() && it->second.painted < 0)
                    it->second.painted = when;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c))
            break;
        int status;
        exited = waitpid(child, &status, WNOHANG) == child;
    }

    if (!exited)
        XWatch::stop(child);

    std::vector<std::pair<xcb_window_t, Window>> shown;
    for (const auto& [id, w] : windows) {
        if (w.mapped >= 0)
            shown.emplace_back(id, w);
    }
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.second.mapped < b.second.mapped; });
    for (const auto& [id, w] : shown) {
        std::printf("window id=0x%x kind=%s map=%.1f paint=%.1f title=%s\n", id, w.splash ? "splash" : "normal",
                    w.mapped, w.painted, w.title.c_str());
    }
    xcb_disconnect(c);
    return 0;
}
