#pragma once

class QWebEngineView;

// Lets the event loop run until the view has finished loading, or the time is up; false then.
bool waitForLoad(QWebEngineView* view, int timeoutMs = 30000);
