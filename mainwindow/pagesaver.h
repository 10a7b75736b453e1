#pragma once

#include "charsetdeclaration.h"
#include "pageencoding.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class MessageBox;

// Writes the page of the code box to a file in the document's encoding, or in the one the page
// now declares. When the encoding cannot
// hold a character of the page, the person is asked first; when the page has grown past what Open
// accepts, they are told once it is written whole.
class PageSaver {
    Q_DECLARE_TR_FUNCTIONS(PageSaver)
public:
    explicit PageSaver(MessageBox* messages);

    struct Saved {
        PageEncoding encoding;  // the page's from now on: a new declaration or saving as UTF-8 changes it
        // The change the code box makes to hold what the file now holds: the declaration that a
        // page saved as UTF-8 gets.
        std::optional<CharsetDeclaration::Edit> declaration;
    };
    // Nothing when the person chose to save nothing or the file could not be written, which the
    // person has been told.
    std::optional<Saved> save(const QString& path, const QString& text, const PageEncoding& encoding);

private:
    MessageBox* messages;
};
