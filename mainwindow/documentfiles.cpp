/*
 * Carries the page between files, the code box and the Document. Starting a new page, opening and
 * restoring all replace the box's text, set its line endings from the document's encoding and emit
 * changed; starting, opening and saving also settle the recovery keeper, restoring does not.
 * Writes pass mayWrite for the person's consent and PageSaver for the bytes, and the document is
 * updated only after that. The preview copy has one target under the application folder, rewritten
 * by both open and writePreview.
 */
#include "documentfiles.h"

#include "codebox.h"
#include "document.h"
#include "filedialog.h"
#include "messagebox.h"
#include "pagebytes.h"
#include "pagefile.h"
#include "pagesaver.h"
#include "pagetexts.h"
#include "recentpages.h"
#include "recoverykeeper.h"

#include <QDir>
#include <QFileInfo>

DocumentFiles::DocumentFiles(Document& document, CodeBox* box, FileDialog* dialog, MessageBox* messages,
                             RecoveryKeeper* recovery, const QString& applicationFolder, QObject* parent)
    : QObject(parent)
    , document(document)
    , box(box)
    , dialog(dialog)
    , messages(messages)
    , recovery(recovery)
    , applicationFolder(applicationFolder)
{
}

bool DocumentFiles::mayDiscard()
{
    if (document.isSaved(box->wholeText()))
        return true;
    // Save goes through save, so a cancelled dialog or a failed write keeps the text as well;
    // Don't Save lets it go; Cancel keeps it.
    switch (messages->askToSave(tr("Save changes to %1?").arg(document.name()))) {
    case MessageBox::Answer::Ok:
        return save();
    case MessageBox::Answer::Alternative:
        return true;
    case MessageBox::Answer::Cancel:
        break;
    }
    return false;
}

void DocumentFiles::startNew()
{
    document = Document::made(PageTexts::newPage());
    start(PageTexts::newPage());
}

std::optional<QString> DocumentFiles::open(const QString& path)
{
    const PageFile::ReadResult read = PageFile::read(path);
    if (read.status == PageFile::ReadResult::Status::TooLarge) {
        messages->inform(QStringLiteral("The file is too large to open."),
                         tr("Ostrakite opens pages of at most %1 bytes.").arg(PageFile::sizeLimit));
        return std::nullopt;
    }
    if (read.status == PageFile::ReadResult::Status::Failed) {
        messages->reportFailure(tr("The file %1 could not be opened."), path, read.failure.reason);
        return std::nullopt;
    }
    // The preview copy is written first, so that a failure leaves the window as it was. It is the
    // file's own bytes: the text just decoded from them would encode back to the same.
    const QString preview = PageFile::previewCopyTarget(applicationFolder);
    // Nothing is changed yet at this point, so returning here leaves the box and the document as
    // they were.
    if (const auto failure = PageFile::writeBytes(preview, read.bytes)) {
        messages->reportFailure(tr("The preview copy %1 could not be written."), preview, failure->reason);
        return std::nullopt;
    }
    document = Document::read(path, read.text, read.encoding, FileStamp::of(path));
    start(read.text);
    RecentPages::add(path);
    return preview;
}

void DocumentFiles::restore(const RecoveryCopy& copy)
{
    // An empty path in the copy stands for a page with no file, so the document comes back
    // untitled.
    const std::optional<QString> path = copy.path.isEmpty() ? std::nullopt : std::optional(copy.path);
    std::optional<FileStamp> stamp;
    // The stamp's time is kept as milliseconds since the epoch; an encoding name that no longer
    // parses falls back to the default PageEncoding.
    if (copy.stamp)
        stamp = FileStamp{copy.stamp->size, QDateTime::fromMSecsSinceEpoch(copy.stamp->modified), copy.stamp->sha256};
    document = Document::restored(path, copy.isNew, PageEncoding::fromText(copy.encoding).value_or(PageEncoding()),
                                  stamp);
    box->replaceWholeText(QString::fromUtf8(copy.text));
    box->setEnterTypes(document.encoding().lineEndText());
    // Caret and first line come back as the copy had them.
    box->setPlace({copy.caret, copy.firstLine});
    emit changed();
}

void DocumentFiles::start(const QString& text)
{
    box->replaceWholeText(text);
    box->setEnterTypes(document.encoding().lineEndText());
    recovery->settle();
    emit changed();
}

bool DocumentFiles::save()
{
    std::optional<QString> path = document.path();
    // An untitled page goes through the save dialog; an empty answer there ends the save with
    // false.
    if (!path)
        path = askSavePath();
    return path && write(*path);
}

bool DocumentFiles::saveAs()
{
    const std::optional<QString> path = askSavePath();
    return path && write(*path);
}

std::optional<QString> DocumentFiles::writePreview(Telling telling)
{
    const QString preview = PageFile::previewCopyTarget(applicationFolder);
    const QString text = box->wholeText();
    if (const auto failure = PageFile::write(preview, text, PageBytes::encodingToWrite(text, document.encoding()))) {
        const QString what = tr("The preview copy %1 could not be written.");
        // A Note puts the native path and, after a blank line, the reason into one text; a Box
        // leaves that to reportFailure.
        if (telling == Telling::Note)
            messages->note(what.arg(QDir::toNativeSeparators(preview)) + QStringLiteral("\n\n") + failure->reason);
        else
            messages->reportFailure(what, preview, failure->reason);
        return std::nullopt;
    }
    return preview;
}

std::optional<QString> DocumentFiles::askSavePath()
{
    dialog->setDialogTitle(QStringLiteral("Save File As"));
    // The name is cleared so that the dialog starts with none, beside the page's own file when it
    // has one.
    dialog->setFileName(QString());
    dialog->startBeside(document.path());
    dialog->ShowSave();
    const QString path = dialog->FileName();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool DocumentFiles::mayWrite(const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    // Another path: a name not yet taken or a folder asks nothing; an existing file is replaced
    // only after a yes.
    if (!document.isOwnFile(path))
        return !QFileInfo::exists(path) || QFileInfo(path).isDir()
               || messages->askNoByDefault(tr("%1 already exists.\n\nDo you want to replace it?").arg(name));
    // The page's own file: the person is asked only when it changed on disk, with Cancel as the
    // default.
    return !document.changedOnDisk()
           || messages->confirmWithCancelByDefault(
               tr("%1 was changed by another program since Ostrakite opened or saved it.\n\nOverwrite it with "
                  "the page as Ostrakite shows it, or Cancel to leave it as it is?")
                   .arg(name),
               tr("Overwrite"));
}

bool DocumentFiles::write(const QString& path)
{
    if (!mayWrite(path))
        return false;
    const QString text = box->wholeText();
    const auto saved = PageSaver(messages).save(path, text, document.encoding());
    if (!saved)
        return false;
    // The box changes only once the page holds the declarations, so that a failed save leaves it as it was.
    if (!saved->declarations.isEmpty()) {
        std::vector<CodeBox::Replacement> declarations;
        for (const CharsetDeclaration::Edit& edit : saved->declarations)
            declarations.push_back({{edit.start, edit.start + edit.length}, edit.text});
        box->replaceRanges(declarations);
    }
    // The text is read again after the edits, so the document records what the box holds now.
    document.saved(path, box->wholeText(), saved->encoding, FileStamp::of(path));
    RecentPages::add(path);
    recovery->settle();
    emit changed();
    return true;
}
