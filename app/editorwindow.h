#pragma once

#include <QStringList>

class QWidget;

// The main window as the splash and main() hold it. Everything that needs the browser engine lives
// in a library of its own (libostrakite-editor.so), loaded only once the splash shows, so that the
// splash waits neither for the engine's libraries nor for its drawing context or its profile.
class EditorWindow {
public:
    virtual ~EditorWindow() = default;

    // The main window, hidden until the hand-over shows it.
    virtual QWidget* window() = 0;
    // Once the main window shows: offers back what was left unsaved when the program last ended,
    // then opens the pages named on the command line as Open does.
    virtual void openPages(const QStringList& pages) = 0;
    // Ends the program as Exit does.
    virtual void exit() = 0;
};
