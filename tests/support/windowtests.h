#pragma once

// Runs a window test program's tests as an ordinary user, with a home and runtime folder of
// their own, in an offscreen application that can host the browser engine.
int runWindowTests(int argc, char** argv);
