#pragma once

class PaneProfile;

// Runs a window test program's tests as an ordinary user, with a home and runtime folder of
// their own, in an offscreen application that can host the browser engine.
int runWindowTests(int argc, char** argv);

// The profile that every pane of the test program shows its pages in, made when the first test
// asks for it and kept until the tests end: the engine starts only in programs that need it.
PaneProfile* testProfile();
