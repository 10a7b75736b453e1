#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The declaration that tells a browser a page's encoding, as the text of the page.
namespace CharsetDeclaration {

// A change to a text: length characters from start are replaced by text.
struct Edit {
    qsizetype start;
    qsizetype length;
    QString text;
};

// The page with the edits made, which lie in order and apart.
QString applied(QStringView page, const QList<Edit>& edits);

// What makes the page declare UTF-8, in order: the label of the META declaration a browser reads
// and the encoding of the XML declaration that starts the page become "utf-8", so that the two
// never disagree; or, in a page with neither, a META element is added after the HEAD start tag
// (or the HTML start tag, or a leading doctype or XML declaration, or at the very start), on a
// line of its own. A page written as XML (an XML declaration, or an HTML start tag with an
// xmlns attribute) gets the element in XML form, so that it still parses.
QList<Edit> declareUtf8(QStringView page, QStringView lineEnd);

}  // namespace CharsetDeclaration
