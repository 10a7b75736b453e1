#pragma once

#include <functional>

class QWidget;

// Runs the event loop until the condition holds or the time is out, looking at the condition after
// every pass. The loop waits for events, never sleeps between passes: the browser engine answers
// in many small steps through the event loop, and a sleep between them made each load slow.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
// Lets the event loop run for a set while, as a person waiting would: only for checking that
// nothing more happens.
void pause(int ms);

// Waits until the window is shown on screen, or is the active window.
bool windowExposed(QWidget* widget, int timeoutMs = 5000);
bool windowActive(QWidget* widget, int timeoutMs = 5000);
// Activates the widget's window and gives the widget the keyboard focus, and waits until both hold.
bool focusOn(QWidget* widget, int timeoutMs = 5000);
