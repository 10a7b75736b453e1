/*
 * Saves the code box's text. It picks the encoding with PageBytes::encodingToWrite and asks
 * through the message box when a character cannot be encoded. It then encodes and writes the text,
 * and afterwards warns about the size or about a declaration a browser will miss. The returned
 * Saved gives the caller the encoding the page has from now on, along with any declaration edits
 * made for UTF-8. The caller applies those edits to the code box, which then matches the file.
 */
#include "pagesaver.h"

#include "encodingprescan.h"
#include "messagebox.h"
#include "pagebytes.h"
#include "pagecodec.h"
#include "pagefile.h"

#include <QDir>

PageSaver::PageSaver(MessageBox* messages)
    : messages(messages)
{
}

std::optional<PageSaver::Saved> PageSaver::save(const QString& path, const QString& text,
                                                const PageEncoding& encoding)
{
    // The declarations start empty; only the Save as UTF-8 answer fills them.
    Saved saved{PageBytes::encodingToWrite(text, encoding), {}};
    QString written = text;
    // Only the first character the encoding cannot hold is named, with its line, but the answer
    // covers every such character.
    if (const auto first = PageCodec(saved.encoding.name).firstUnencodable(text)) {
        const QString question =
            tr("This page holds characters that its encoding, %1, cannot hold. The first of them is "
               "\"%2\" on line %3.\n\nChoose OK to write each of them by its number, as a character "
               "reference in the page and as an escape in scripts and style sheets (this one as %4); Save "
               "as UTF-8 to save the whole page in UTF-8, which holds every character; or Cancel to save "
               "nothing.")
                .arg(saved.encoding.name, QString::fromUcs4(&first->codePoint, 1))
                .arg(first->line)
                .arg(first->writtenAs);
        switch (messages->choose(question, tr("Save as UTF-8"))) {
        case MessageBox::Answer::Cancel:
            return std::nullopt;
        case MessageBox::Answer::Alternative:
            // Saving as UTF-8 may rewrite the page's charset declarations, so what is written is
            // the text with those edits applied, not the box's text, and no byte order mark is
            // kept.
            saved.declarations = CharsetDeclaration::declareUtf8(text, saved.encoding.lineEndText());
            written = CharsetDeclaration::applied(text, saved.declarations);
            saved.encoding.name = QStringLiteral("UTF-8");
            saved.encoding.byteOrderMark = false;
            break;
        case MessageBox::Answer::Ok:
            // On OK the text and encoding stay as they were.
            break;
        }
    }
    const QByteArray bytes = PageBytes::encode(written, saved.encoding);
    // A failed write is reported here, so callers only see nothing and need not tell the person
    // again.
    if (const auto failure = PageFile::writeBytes(path, bytes)) {
        messages->reportFailure(tr("The file %1 could not be saved."), path, failure->reason);
        return std::nullopt;
    }
    // The size is checked only after writing: the file is kept whole and the person is merely
    // told.
    if (bytes.size() > PageFile::sizeLimit) {
        messages->inform(tr("The page %1 was saved whole: it is %2 bytes long.\n\nOstrakite opens pages of at most "
                            "%3 bytes, so it can open this page again only once it is shorter.")
                             .arg(QDir::toNativeSeparators(path))
                             .arg(bytes.size())
                             .arg(PageFile::sizeLimit));
    }
    // The browser's reading is compared with the written encoding only when the declaration lies
    // within the scanned bytes; a declaration out of sight gets its own message instead.
    if (PageBytes::declaresOutOfSight(bytes)) {
        messages->inform(tr("The page %1 was saved in %2, as before. Its declaration of its encoding now lies past "
                            "its first %3 bytes, where a browser does not look for it: move the declaration up, "
                            "to the start of the page's HEAD, so that a browser reads the page as it is.")
                             .arg(QDir::toNativeSeparators(path), saved.encoding.name)
                             .arg(EncodingPrescan::length));
    } else if (const auto readAs = PageBytes::readElsewhere(bytes, saved.encoding)) {
        messages->inform(tr("The page %1 was saved in %2, as before, but a browser will read it as %3, since the "
                            "page does not declare its encoding where a browser looks for it: declare it at the "
                            "start of the page's HEAD, so that a browser reads the page as it is.")
                             .arg(QDir::toNativeSeparators(path), saved.encoding.name, *readAs));
    }
    // The warnings above never undo the save; the file is written either way.
    return saved;
}
