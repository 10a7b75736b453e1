#pragma once

#include "finding.h"
#include "markupscan.h"
#include "pageencoding.h"

#include <QList>
#include <QStringView>

class TextPlaces;

// What is wrong with a page's charset declaration: one past the first 1024 bytes, which browsers
// never see; one naming an encoding browsers do not know; and the one they read naming an encoding
// other than the one the page is written in (its byte-order mark's, or UTF-8 where the bytes are
// UTF-8 and the declaration says otherwise, or the other way round).
namespace CharsetFindings {

QList<Finding> of(QStringView text, const PageEncoding& encoding, const MarkupScan::Page& page, const TextPlaces& places);

}  // namespace CharsetFindings
