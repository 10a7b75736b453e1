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

// Sets up the Damage extension; false when the display has none.
bool damageReady(xcb_connection_t* c);

// Starts the program in a process group of its own, so that the engine's processes end with it.
pid_t start(char** argv);
// Ends the program's group if it is still running.
void stop(pid_t program);

}  // namespace XWatch
