#pragma once

#include "charsetdeclaration.h"
#include "pageencoding.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

class MessageBox;

// Writes the page of the code box to a file in the document's encoding, or in the one the page
// now declares. When the encoding cannot hold a character of the page, the person is asked
// first; when the page has grown past what Open accepts, or a browser will read the file in
// another encoding than it was written in, they are told once it is written whole.
class PageSaver {
    Q_DECLARE_TR_FUNCTIONS(PageSaver)
public:
    explicit PageSaver(MessageBox* messages);

    struct Saved {
        PageEncoding encoding;  // the page's from now on: a new declaration or saving as UTF-8 changes it
        // The changes the code box makes to hold what the file now holds: the declarations that a
        // page saved as UTF-8 gets.
        QList<CharsetDeclaration::Edit> declarations;
    };
    // Nothing when the person chose to save nothing or the file could not be written, which the
    // person has been told.
    std::optional<Saved> save(const QString& path, const QString& text, const PageEncoding& encoding);

private:
    MessageBox* messages;
};
