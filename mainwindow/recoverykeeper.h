#pragma once

#include "recoverystore.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class Form1;

// Keeps the main window's unsaved text in a recovery copy, so that nothing typed is lost when the
// program ends without a save, whether by Exit or by a crash, and offers it back at the next start.
// The copy is written on a thread of its own, so that no key waits for the disk.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // The copy goes to the recovery folder in the user's data folder.
    explicit RecoveryKeeper(Form1* form);
    // Waits for the copy being written.
    ~RecoveryKeeper() override;

    // The code box holds what was opened, saved or put there by New: nothing is unsaved.
    void settle();
    // Writes what is unsaved at once and waits until it is on disk: the program is ending.
    void keepNow();
    // Asks whether to restore the newest copy that a program no longer running left behind, and
    // restores it on Yes or sets it aside on No; true when it was restored.
    bool offerLeftCopy();

    // The longest time from a change to the copy that holds it: two seconds.
    void setDelay(std::chrono::milliseconds delay);

signals:
    // The copy has been written or removed.
    void stored();

private:
    void changing();
    void keep();
    // Runs work on the writer, which reports a failure once to the person.
    void inWriter(std::function<std::optional<QString>()> work);
    void restore(const RecoveryCopy& copy);
    void cannotKeep(const QString& reason);

    Form1* form;
    QTimer delay;
    RecoveryStore store;
    // One writer, so that the copy is written and removed in the order asked.
    QThreadPool writer;
    // The text that was last opened, saved or put there by New; none when it is not known.
    std::optional<QByteArray> settled = QByteArray();
    bool copyKept = false;
    bool toldCannotKeep = false;
};
