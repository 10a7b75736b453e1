// Types into a program's window through the X server and reports, from outside the program, how
// long each key took until the window was drawn into again (X Damage): what a person typing waits
// for. The program is expected to hold the keyboard focus where the key goes (a text box whose
// caret does not blink, a button), and to draw nothing else once it has settled, so that each
// drawing is the key's own.
//
//   keywatch [--keys N] [--key x|F3|F6|space|t] [--into-last] [--gap MS] [--above Y] [--until-map]
//            PROGRAM [ARGUMENTS...]
//
// Starts the program and waits for its first window to be mapped and then to stay undrawn for two
// seconds (its pages loaded). Gives that window the keyboard (with --into-last, the window mapped
// last, such as a dialog whose button acts on the first), then presses and releases the key (x
// unless told) N times (default 50), each once the first window has been quiet for 200 ms. Prints
// one line per key, from the press to the first drawing into the first window after it, and
// "none" for a key that drew nothing in a second:
//   key n=1 ms=3.21
// --gap MS presses each key MS ms after the one before, drawn or not, so that keys also come while
// the program draws something else; --above Y counts only drawing that reaches above the line Y
// of the window, such as a code box above a browser pane; --until-map counts from the press to
// the next window mapped without the window manager, such as a list popping up.

#include "xwatch.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double settledMs = 2000;
constexpr double quietMs = 200;
constexpr double keyTimeoutMs = 1000;
struct KeyName {
    const char* name;
    std::uint32_t keysym;
};
constexpr KeyName keyNames[] = {{"x", 'x'}, {"t", 't'}, {"space", ' '}, {"F3", 0xffc0}, {"F6", 0xffc3}};

struct Watch {
    xcb_connection_t* c;
    std::uint8_t damageNotify;
    xcb_window_t window = XCB_NONE;  // the program's first window, once mapped
    xcb_window_t last = XCB_NONE;    // the window it mapped last, menus and tooltips left out
    xcb_damage_damage_t damage = XCB_NONE;
    double lastDrawn = -1;  // when the window was last drawn into
    int above = 1 << 30;    // drawing that starts at or below this line is not counted
    double lastPopup = -1;  // when a window was last mapped without the window manager
};

// Takes the events that have come, for at most waitMs; notes the first window mapped and when it
// is drawn into.
void handleEvents(Watch& w, double waitMs)
{
    pollfd fd{xcb_get_file_descriptor(w.c), POLLIN, 0};
    poll(&fd, 1, int(std::max(0.0, waitMs)));
    while (xcb_generic_event_t* event = xcb_poll_for_event(w.c)) {
        const int type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (!map->override_redirect)
                w.last = map->window;
            else
                w.lastPopup = XWatch::nowMs();
        }
        if (type == XCB_MAP_NOTIFY && w.window == XCB_NONE) {
            w.window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            w.damage = xcb_generate_id(w.c);
            xcb_damage_create(w.c, w.damage, w.window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            w.lastDrawn = XWatch::nowMs();
        } else if (type == w.damageNotify && reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable == w.window) {
            if (reinterpret_cast<xcb_damage_notify_event_t*>(event)->area.y < w.above)
                w.lastDrawn = XWatch::nowMs();
            // Reported once until taken away, so that the next drawing is reported again.
            xcb_damage_subtract(w.c, w.damage, XCB_NONE, XCB_NONE);
            xcb_flush(w.c);
        }
        std::free(event);
    }
}

// Waits until the window has not been drawn into for quietFor ms.
void waitQuiet(Watch& w, double quietFor)
{
    while (XWatch::nowMs() - w.lastDrawn < quietFor)
        handleEvents(w, quietFor - (XWatch::nowMs() - w.lastDrawn));
}

xcb_keycode_t keycodeOf(xcb_connection_t* c, std::uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr);
    xcb_keycode_t found = 0;
    if (mapping) {
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int i = 0; i < count && !found; ++i) {
            if (keysyms[i * mapping->keysyms_per_keycode] == keysym)
                found = xcb_keycode_t(setup->min_keycode + i);
        }
        std::free(mapping);
    }
    return found;
}

void usage()
{
    std::fprintf(stderr, "usage: keywatch [--keys N] [--key x|F3|F6|space|t] [--into-last] [--gap MS] [--above Y] "
                         "[--until-map] PROGRAM [ARGUMENTS...]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    int keys = 50;
    std::uint32_t keysym = 'x';
    bool intoLast = false;
    double gap = 0;
    int above = 1 << 30;
    bool untilMap = false;
    int first = 1;
    for (;;) {
        if (first + 1 < argc && std::strcmp(argv[first], "--keys") == 0) {
            keys = std::atoi(argv[first + 1]);
            first += 2;
        } else if (first + 1 < argc && std::strcmp(argv[first], "--key") == 0) {
            const auto* named = std::find_if(std::begin(keyNames), std::end(keyNames),
                                             [&](const KeyName& k) { return std::strcmp(k.name, argv[first + 1]) == 0; });
            if (named == std::end(keyNames))
                usage();
            keysym = named->keysym;
            first += 2;
        } else if (first < argc && std::strcmp(argv[first], "--into-last") == 0) {
            intoLast = true;
            first += 1;
        } else if (first + 1 < argc && std::strcmp(argv[first], "--gap") == 0) {
            gap = std::atof(argv[first + 1]);
            first += 2;
        } else if (first + 1 < argc && std::strcmp(argv[first], "--above") == 0) {
            above = std::atoi(argv[first + 1]);
            first += 2;
        } else if (first < argc && std::strcmp(argv[first], "--until-map") == 0) {
            untilMap = true;
            first += 1;
        } else {
            break;
        }
    }
    if (first >= argc || keys <= 0)
        usage();

    xcb_connection_t* c = XWatch::connect("keywatch");
    if (!c)
        return 1;
    const xcb_keycode_t keycode = keycodeOf(c, keysym);
    if (!keycode) {
        std::fprintf(stderr, "keywatch: the keyboard has no such key\n");
        return 1;
    }
    Watch w{c, std::uint8_t(xcb_get_extension_data(c, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY)};
    w.above = above;
    const pid_t program = XWatch::start(argv + first);
    const double started = XWatch::nowMs();
    while (w.window == XCB_NONE && XWatch::nowMs() - started < 60000)
        handleEvents(w, 50);
    if (w.window == XCB_NONE) {
        std::fprintf(stderr, "keywatch: the program showed no window\n");
        XWatch::stop(program);
        return 1;
    }
    waitQuiet(w, settledMs);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, intoLast ? w.last : w.window, XCB_CURRENT_TIME);
    xcb_flush(c);
    waitQuiet(w, settledMs);

    int undrawn = 0;
    double pressed = XWatch::nowMs();
    for (int n = 1; n <= keys; ++n) {
        if (gap > 0) {
            while (XWatch::nowMs() - pressed < gap)
                handleEvents(w, gap - (XWatch::nowMs() - pressed));
        } else {
            waitQuiet(w, quietMs);
        }
        pressed = XWatch::nowMs();
        xcb_test_fake_input(c, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
        double& seen = untilMap ? w.lastPopup : w.lastDrawn;
        const double before = seen;
        while (seen == before && XWatch::nowMs() - pressed < keyTimeoutMs)
            handleEvents(w, keyTimeoutMs - (XWatch::nowMs() - pressed));
        if (seen == before) {
            ++undrawn;
            std::printf("key n=%d ms=none\n", n);
        } else {
            std::printf("key n=%d ms=%.2f\n", n, seen - pressed);
        }
    }
    if (undrawn)
        std::fprintf(stderr, "keywatch: %d of %d keys drew nothing\n", undrawn, keys);
    XWatch::stop(program);
    xcb_disconnect(c);
    return 0;
}
