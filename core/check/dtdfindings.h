#pragma once

#include "finding.h"

#include <QList>
#include <QStringView>

#include <optional>

class TextPlaces;

// What OpenSP, the parser of the W3C's markup validation service for pages with a DTD, finds
// wrong with a page against the DTD it declares: HTML 4.01, 4.0 and 3.2 as SGML, XHTML 1.0 and
// 1.1 as XML, from the DTDs Debian's w3c-sgml-lib ships. Only those DTDs are read: a page's own
// declarations of external entities and its system identifiers are never followed.
namespace DtdFindings {

// The document type a page declares, by its public identifier, when it is one of these.
struct DocumentType {
    QString publicId;
    bool xml;
};
std::optional<DocumentType> declared(QStringView text);

QList<Finding> of(QStringView text, const DocumentType& type, const TextPlaces& places);

}  // namespace DtdFindings
