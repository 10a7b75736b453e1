#pragma once

class QString;
class QWebEngineView;
class QsciScintilla;

// Lets the event loop run until the view has finished loading, or the time is up; false then.
bool waitForLoad(QWebEngineView* view, int timeoutMs = 30000);

// Puts the text into the box, with the caret in its middle and no undo history, as a page that a
// person is editing.
void putPage(QsciScintilla* box, const QString& text);
