#include "recoverykeeper.h"

#include "caption.h"
#include "codebox.h"
#include "form1.h"
#include "messagebox.h"
#include "pageencoding.h"

#include <QDir>

namespace {

constexpr std::chrono::milliseconds longestDelay{2000};

}  // namespace

RecoveryKeeper::RecoveryKeeper(Form1* form)
    : QObject(form)
    , form(form)
    , store(RecoveryStore::userFolder())
{
    setObjectName(QStringLiteral("Recovery"));
    delay.setSingleShot(true);
    delay.setInterval(longestDelay);
    writer.setMaxThreadCount(1);
    connect(&delay, &QTimer::timeout, this, &RecoveryKeeper::keep);
    connect(form->Txthtml, &CodeBox::textChanging, this, &RecoveryKeeper::changing);
}

RecoveryKeeper::~RecoveryKeeper()
{
    writer.waitForDone();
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
    settled = form->Txthtml->wholeUtf8();
    if (copyKept) {
        copyKept = false;
        inWriter([this] {
            store.discard();
            return std::optional<QString>();
        });
    }
}

void RecoveryKeeper::keepNow()
{
    if (delay.isActive()) {
        delay.stop();
        keep();
    }
    writer.waitForDone();
}

void RecoveryKeeper::keep()
{
    const QByteArray text = form->Txthtml->wholeUtf8();
    if (text == settled) {
        settle();
        return;
    }
    const CodeBox::Place place = form->Txthtml->place();
    const RecoveryCopy copy{form->windowTitle(), form->pageEncoding().toText(), text, place.caret, place.firstLine};
    copyKept = true;
    inWriter([this, copy] { return store.keep(copy); });
}

void RecoveryKeeper::inWriter(std::function<std::optional<QString>()> work)
{
    writer.start([this, work] {
        const std::optional<QString> failure = work();
        QMetaObject::invokeMethod(
            this,
            [this, failure] {
                if (failure)
                    cannotKeep(*failure);
                else
                    emit stored();
            },
            Qt::QueuedConnection);
    });
}

void RecoveryKeeper::cannotKeep(const QString& reason)
{
    if (toldCannotKeep)
        return;
    toldCannotKeep = true;
    form->MsgBox->inform(tr("Unsaved changes cannot be kept in %1, so they are lost if Ostrakite ends before "
                            "they are saved.\n\n%2")
                             .arg(QDir::toNativeSeparators(store.folder()), reason));
}

bool RecoveryKeeper::offerLeftCopy()
{
    writer.waitForDone();
    QStringList notes;
    std::optional<RecoveryStore::Claim> claim = store.claimLeftCopy(notes);
    for (const QString& note : notes)
        qWarning("ostrakite: %s", qUtf8Printable(note));
    if (!claim)
        return false;
    const std::optional<QString> path = Caption::saveTarget(claim->copy.caption);
    const QString page = path ? QDir::toNativeSeparators(*path) : QStringLiteral("Untitled");
    const bool wanted = form->MsgBox->ask(tr("Restore the changes to %1 that were not saved?").arg(page));
    // The program was ended while it asked: the copy stays for the next start.
    if (!form->isVisible())
        return false;
    if (!wanted) {
        if (const std::optional<QString> failure = store.setAside(std::move(*claim)))
            qWarning("ostrakite: the recovery copy could not be set aside: %s", qUtf8Printable(*failure));
        return false;
    }
    restore(claim->copy);
    store.adopt(std::move(*claim));
    return true;
}

void RecoveryKeeper::restore(const RecoveryCopy& copy)
{
    form->setWindowTitle(copy.caption);
    form->Txthtml->show();
    form->startDocument(QString::fromUtf8(copy.text), PageEncoding::fromText(copy.encoding).value_or(PageEncoding()));
    form->Txthtml->setPlace({copy.caret, copy.firstLine});
    // The copy on disk is this very text. What the page's file holds is not known, so the text
    // counts as unsaved until the next save, even where it matches.
    copyKept = true;
    settled.reset();
    form->cmdviewnosave_Click();
}
