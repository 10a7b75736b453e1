#pragma once

#include "waiting.h"

#include <QString>
#include <QVariant>

class QWebEnginePage;

// Runs a script in the shown page, apart from the page's own scripts but on the same document, and
// waits for its value; an invalid value when the page gave none within the time.
QVariant evaluate(QWebEnginePage* page, const QString& script, int timeoutMs = 10000);

// Waits until a script's value in the shown page is true.
bool waitUntil(QWebEnginePage* page, const QString& condition, int timeoutMs = 10000);

// Waits until the page's renderer no longer answers, as when a script of the page loops for ever.
bool waitUntilHung(QWebEnginePage* page, int timeoutMs = 10000);
