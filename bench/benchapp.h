#pragma once

class QString;
class QWebEngineView;
class QsciScintilla;

// Nobody sits at a benchmark's windows: a modal question that it did not arrange to answer ends
// it at once, naming the question, instead of leaving it waiting for ever.
void failOnUnansweredQuestions();

// Lets the event loop run until the view has finished loading, or the time is up; false then.
bool waitForLoad(QWebEngineView* view, int timeoutMs = 30000);

// Puts the text into the box, with the caret in its middle and no undo history, as a page that a
// person is editing.
void putPage(QsciScintilla* box, const QString& text);
