#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Ends the program as Exit does when it is told to end from outside: TERM when the session ends
// or someone kills it, HUP when its terminal goes away, INT for Ctrl+C in that terminal. The
// signal only leaves a note for the event loop, which ends the program in its own time.
class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(std::function<void()> end);
    // The signals end the program at once again, as they do without it.
    ~EndSignals() override;

private:
    std::function<void()> end;
    QSocketNotifier* notifier;
};
