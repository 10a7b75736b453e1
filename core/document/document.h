#pragma once

#include "filestamp.h"
#include "pageencoding.h"

#include <QString>

#include <optional>

// The page in the code box as the program knows it: the file it belongs to, how that file is
// stored, the text the file holds as far as the program knows, and whether the pane has shown it.
// The main window's caption is made from it and never read back.
class Document {
public:
    // Before any New or Open: no page, the bare caption, an empty box with nothing to lose.
    Document() = default;
    // After New: untitled, holding the new-page template.
    static Document made(const QString& text);
    // Read from the file: the text as read, and what the file was like when it was read.
    static Document read(const QString& path, const QString& text, const PageEncoding& encoding,
                         const std::optional<FileStamp>& stamp);
    // Put back from a recovery copy: what its file holds now is not known, so it counts as unsaved;
    // the stamp is what the file was like when the page was last read or saved, where the copy kept it.
    static Document restored(const std::optional<QString>& path, bool isNew, const PageEncoding& encoding,
                             const std::optional<FileStamp>& stamp);

    QString caption() const;
    // The file Save writes without asking; none when the save dialog has to ask for a name.
    const std::optional<QString>& path() const { return file; }
    // The page as a question names it: its path as the system writes it, or "Untitled".
    QString name() const;
    // Made by New rather than read from a file; saving it under a name does not change that.
    bool isNew() const { return madeByNew; }
    const PageEncoding& encoding() const { return storedAs; }

    // Whether the text is what the page's file holds, or what New or start put into the box.
    bool isSaved(const QString& text) const;
    // The text was written to the path in the encoding, and the file is now as the stamp says.
    void saved(const QString& path, const QString& text, const PageEncoding& encoding,
               const std::optional<FileStamp>& stamp);
    // Whether the path names the page's own file.
    bool isOwnFile(const QString& path) const;
    // Whether the page's file was changed by another program since it was read or saved: its
    // size, time or content is not what it was. A file that is gone, or one never seen, has not.
    bool changedOnDisk() const;
    // What the page's file was like when it was last read or saved.
    const std::optional<FileStamp>& fileStamp() const { return stamp; }

    // Whether the pane showed the page before, since it was opened, made or named anew; from
    // now on it has.
    bool showAgain();

private:
    std::optional<QString> file;
    bool madeByNew = false;
    // Before New or Open the box holds a page made here, which is saved as a new page is.
    PageEncoding storedAs = PageEncoding::newPage();
    std::optional<QString> savedText = QString();
    std::optional<FileStamp> stamp;
    bool shown = false;
};
