#pragma once

#include <xcb/xcb.h>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// What the watchers share: they start a program on an X display and see from outside, through X
// events, what it does; the program itself carries no code for it.
namespace XWatch {

// Milliseconds on a clock that only goes forward.
double nowMs();

xcb_atom_t atom(xcb_connection_t* c, const char* name);

// A window property as text, or as a list of 32-bit values.
std::string textProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type);
std::vector<std::uint32_t> listProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type);

// Connects to the display with its Damage extension and asks to hear of the top-level windows
// that are created and mapped. Says why on standard error, as the watcher named, and gives
// nullptr when it cannot.
xcb_connection_t* connect(const char* watcher);

// Starts the program in a process group of its own, so that the engine's processes end with it.
pid_t start(char** argv);
// Ends the program's group if it is still running.
void stop(pid_t program);

}  // namespace XWatch
