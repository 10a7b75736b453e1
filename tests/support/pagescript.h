#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QWebEnginePage;

// Waits until the condition holds, with the event loop running all the while. The browser engine
// does its work in many short steps through the event loop; QTest::qWaitFor sleeps between its
// rounds, which slows every such step down and would make the engine look slow.
bool waitFor(const std::function<bool()>& condition, int timeoutMs);
// Lets the event loop run for a while, as a person waiting would.
void pause(int ms);

// Runs a script in the shown page, apart from the page's own scripts but on the same document, and
// waits for its value; an invalid value when the page gave none within the time.
QVariant evaluate(QWebEnginePage* page, const QString& script, int timeoutMs = 10000);

// Waits until a script's value in the shown page is true.
bool waitUntil(QWebEnginePage* page, const QString& condition, int timeoutMs = 10000);
