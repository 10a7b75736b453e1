/*
 * Keeps a recovery copy of unsaved text through one pool thread. textChanging starts the delay
 * timer, and when it ends the box and document are snapshotted and the snapshot is handed to the
 * store on the writer. settle discards the copy once the text is saved. inWriter queues work
 * without waiting and brings a failure back to the keeper's thread, while onWriter queues work and
 * blocks for its result. Either way the store is used in the order asked. copyKept records whether
 * a copy may be on disk, so a discard is queued only then.
 */
#include "recoverykeeper.h"

#include "codebox.h"
#include "document.h"
#include "messagebox.h"

#include <QDir>

#include <future>

namespace {

constexpr std::chrono::milliseconds longestDelay{2000};

}  // namespace

RecoveryKeeper::RecoveryKeeper(CodeBox* box, const Document& document, MessageBox* messages, QObject* parent)
    : QObject(parent)
    , box(box)
    , document(document)
    , messages(messages)
    , folder(RecoveryStore::userFolder())
    , store(std::make_unique<RecoveryStore>(folder))
{
    setObjectName(QStringLiteral("Recovery"));
    delay.setSingleShot(true);
    delay.setInterval(longestDelay);
    // With one thread that never expires, store calls run in queue order on the same thread that
    // ends the store.
    writer.setMaxThreadCount(1);
    writer.setExpiryTimeout(-1);
    connect(&delay, &QTimer::timeout, this, &RecoveryKeeper::keep);
    connect(box, &CodeBox::textChanging, this, &RecoveryKeeper::changing);
}

template <typename Work>
auto RecoveryKeeper::onWriter(Work work)
{
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    // The task lives in this frame; result.get() waits until it has run, so it still exists when
    // the writer calls it.
    writer.start([&task] { task(); });
    return result.get();
}

RecoveryKeeper::~RecoveryKeeper()
{
    // Queued behind any pending keep or discard, so the store ends on the writer after all earlier
    // work.
    onWriter([this] { store.reset(); });
}

void RecoveryKeeper::setDelay(std::chrono::milliseconds longest)
{
    delay.setInterval(longest);
}

void RecoveryKeeper::changing()
{
    // Counted from the first change not yet kept, so that a long run of typing is kept as it goes.
    if (!delay.isActive())
        delay.start();
}

void RecoveryKeeper::settle()
{
    delay.stop();
    // A failure to keep older text no longer matters once nothing is unsaved.
    keepFailed = false;
    if (copyKept) {
        copyKept = false;
        inWriter([this] { return store->discard(); }, &RecoveryKeeper::cannotDiscard);
    }
}

bool RecoveryKeeper::keepNow()
{
    if (delay.isActive()) {
        delay.stop();
        // A change still waiting out the delay is kept now rather than lost.
        keep();
    }
    // Waits for every queued write, the one just queued included, so keepFailed reflects the last
    // copy.
    writer.waitForDone();
    return !keepFailed;
}

void RecoveryKeeper::keep()
{
    const QString text = box->wholeText();
    // Text that matches the saved file needs no copy; settle removes any earlier one instead.
    if (document.isSaved(text)) {
        settle();
        return;
    }
    const CodeBox::Place place = box->place();
    std::optional<RecoveryCopy::FileStamp> stamp;
    if (const std::optional<FileStamp>& own = document.fileStamp())
        stamp = RecoveryCopy::FileStamp{own->size, own->modified.toMSecsSinceEpoch(), own->digest};
    const RecoveryCopy copy{document.path().value_or(QString()), document.isNew(), document.encoding().toText(),
                            text.toUtf8(), place.caret, place.firstLine, stamp};
    // Set before the write runs, so a settle that follows queues its discard behind this write,
    // even if the write fails.
    copyKept = true;
    inWriter(
        [this, copy] {
            const std::optional<QString> failure = store->keep(copy);
            keepFailed = failure.has_value();
            return failure;
        },
        &RecoveryKeeper::cannotKeep);
}

void RecoveryKeeper::inWriter(std::function<std::optional<QString>()> work, Report report)
{
    writer.start([this, work, report] {
        const std::optional<QString> failure = work();
        // The outcome is handled through a queued call on the keeper's thread, so the message box
        // and signals are used only there.
        QMetaObject::invokeMethod(
            this,
            [this, failure, report] {
                if (failure)
                    (this->*report)(*failure);
                else
                    emit stored();
            },
            Qt::QueuedConnection);
    });
}

void RecoveryKeeper::cannotKeep(const QString& reason)
{
    // Told only once in the keeper's life; later failures pass silently.
    if (toldCannotKeep)
        return;
    toldCannotKeep = true;
    messages->note(tr("Unsaved changes cannot be kept in %1, so they are lost if Ostrakite ends before "
                        "they are saved.\n\n%2")
                         .arg(QDir::toNativeSeparators(folder), reason));
}

void RecoveryKeeper::cannotDiscard(const QString& reason)
{
    if (toldCannotDiscard)
        return;
    toldCannotDiscard = true;
    messages->note(tr("The recovery copy of changes that are now saved could not be removed, so the next "
                        "start may offer them back.\n\n%1")
                         .arg(reason));
}

void RecoveryKeeper::nameUnusable(const std::vector<RecoveryStore::Unusable>& files)
{
    QStringList lines;
    for (const RecoveryStore::Unusable& file : files) {
        const QString name = QDir::toNativeSeparators(file.file);
        const QString keptAs = QDir::toNativeSeparators(file.keptAs);
        // A copy moved aside is named with the path it was kept as; one left in place is said to
        // stay where it is.
        lines << (file.keptAs == file.file
                      ? tr("The recovery copy %1 %2, so it cannot be restored. It was left as it is, where it is.")
                            .arg(name, file.fault)
                      : tr("The recovery copy %1 %2, so it cannot be restored. It was left as it is, as %3.")
                            .arg(name, file.fault, keptAs));
    }
    messages->inform(lines.join(QStringLiteral("\n\n")));
}

bool RecoveryKeeper::offerLeftCopy()
{
    // Waits on the writer, so all earlier store work has finished before the left copies are
    // claimed.
    RecoveryStore::LeftCopies left = onWriter([this] { return store->claimLeftCopy(); });
    if (!left.unusable.empty())
        nameUnusable(left.unusable);
    if (!left.claim)
        return false;
    const RecoveryCopy copy = left.claim->copy;
    const QString page = copy.path.isEmpty() ? QStringLiteral("Untitled") : QDir::toNativeSeparators(copy.path);
    const bool wanted = messages->ask(tr("Restore the changes to %1 that were not saved?").arg(page));
    // The program was ended while it asked: the copy stays for the next start.
    if (!box->window()->isVisible())
        return false;
    auto claim = std::make_shared<RecoveryStore::Claim>(std::move(*left.claim));
    if (!wanted) {
        if (const auto failure = onWriter([this, claim] { return store->setAside(std::move(*claim)); }))
            messages->inform(tr("The recovery copy could not be set aside, so the next start offers it again.\n\n%1")
                                 .arg(*failure));
        return false;
    }
    emit restoring(copy);
    // The copy on disk is this very text. What the page's file holds is not known, so the text
    // counts as unsaved until the next save, even where it matches.
    delay.stop();
    // The restored text is now on disk as a copy, so the next settle removes it.
    copyKept = true;
    onWriter([this, claim] { store->adopt(std::move(*claim)); });
    return true;
}
