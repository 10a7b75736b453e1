#pragma once

#include <QString>
#include <QStringView>

// The declaration that tells a browser a page's encoding, as the text of the page.
namespace CharsetDeclaration {

// A change to a text: length characters from start are replaced by text.
struct Edit {
    qsizetype start;
    qsizetype length;
    QString text;

    QString appliedTo(QStringView page) const;
};

// What makes the page declare UTF-8: the label of the declaration a browser reads becomes
// "utf-8", or, in a page without one, a META element is added after the HEAD start tag (or the
// HTML start tag, or a leading doctype, or at the very start), on a line of its own.
Edit declareUtf8(QStringView page, QStringView lineEnd);

}  // namespace CharsetDeclaration
