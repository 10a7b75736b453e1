#pragma once

#include "recoverystore.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CodeBox;
class Document;
class MessageBox;

// Keeps the code box's unsaved text in a recovery copy, so that nothing typed is lost when the
// program ends without a save, whether by Exit or by a crash, and offers it back at the next start.
// Every use of the copies' folder runs on one thread of its own, in the order asked, so that no
// key waits for the disk.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // The copy of the box's text, with the document's name and encoding, goes to the recovery
    // folder in the user's data folder; the person is told through the message box.
    RecoveryKeeper(CodeBox* box, const Document& document, MessageBox* messages, QObject* parent);
    // Waits for the copy being written, and gives up its lock.
    ~RecoveryKeeper() override;

    // The box holds what was opened, saved or put there by New: nothing is unsaved.
    void settle();
    // Writes what is unsaved at once and waits until it is on disk: the program is ending. False
    // when there is unsaved text that could not be kept.
    bool keepNow();
    // Asks whether to restore the newest copy that a program no longer running left behind, and
    // restores it on Yes or sets it aside on No; true when it was restored. Copies that cannot be
    // used are named in a message first.
    bool offerLeftCopy();

    // The longest time from a change to the copy that holds it: two seconds.
    void setDelay(std::chrono::milliseconds delay);

signals:
    // The copy has been written or removed.
    void stored();
    // The person wants this copy back: the document and the box are to hold it, still unsaved.
    void restoring(const RecoveryCopy& copy);

private:
    using Report = void (RecoveryKeeper::*)(const QString& reason);

    void changing();
    void keep();
    // Runs work on the writer without waiting; a failure it gives is reported on this thread.
    void inWriter(std::function<std::optional<QString>()> work, Report report);
    // Runs work on the writer and waits for its result.
    template <typename Work>
    auto onWriter(Work work);
    void cannotKeep(const QString& reason);
    void cannotDiscard(const QString& reason);
    void nameUnusable(const std::vector<RecoveryStore::Unusable>& files);

    CodeBox* box;
    const Document& document;
    MessageBox* messages;
    QTimer delay;
    const QString folder;
    // Made here and ended on the writer, the only thread that uses it in between.
    std::unique_ptr<RecoveryStore> store;
    // One thread that never ends before the keeper does, so that the store is only ever used from it.
    QThreadPool writer;
    bool copyKept = false;
    // Whether the last copy asked for could not be written; set on the writer.
    std::atomic<bool> keepFailed = false;
    bool toldCannotKeep = false;
    bool toldCannotDiscard = false;
};
