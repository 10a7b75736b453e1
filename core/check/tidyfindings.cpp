/*
 * Runs HTML Tidy over the text and turns its warnings and errors into Findings placed by the
 * text's own lines and columns. of() hands Tidy UTF-8 bytes and attaches a Collected as the
 * document's app data. It also registers collect, which Tidy calls during tidyParseBuffer once for
 * each message. collect maps each message's place through the TextPlaces and appends to the shared
 * list.
 */
#include "tidyfindings.h"

#include "textplaces.h"

#include <tidy.h>
#include <tidybuffio.h>

#include <cstring>
#include <memory>

namespace TidyFindings {

namespace {

struct Collected {
    const TextPlaces* places;
    QList<Finding> findings;
};

Bool collect(TidyMessage message)
{
    auto* collected = static_cast<Collected*>(tidyGetAppData(tidyGetMessageDoc(message)));
    const TidyReportLevel level = tidyGetMessageLevel(message);
    // Bad-document and fatal reports count as errors along with plain ones.
    const bool error = level == TidyError || level == TidyBadDocument || level == TidyFatal;
    // Returning no keeps Tidy from printing the message itself.
    if (!error && level != TidyWarning)
        return no;
    if (std::strcmp(tidyGetMessageKey(message), "ANCHOR_NOT_UNIQUE") == 0)
        return no;
    // A line or column below 1 is raised to 1, so the message lands at the start of the text or of
    // its line.
    const int line = std::max(tidyGetMessageLine(message), 1);
    const int column = std::max(tidyGetMessageColumn(message), 1);
    // Going to an offset and back turns a column past the line's end into the line's end, and
    // yields the offset the Finding needs.
    const qsizetype offset = collected->places->offsetOf(line, column);
    const TextPlaces::Place place = collected->places->placeOf(offset);
    collected->findings.append({error ? Finding::Severity::Error : Finding::Severity::Warning, offset, place.line,
                                place.column, QString::fromUtf8(tidyGetMessageDefault(message))});
    return no;
}

}  // namespace

QList<Finding> of(QStringView text, const TextPlaces& places)
{
    // Tidy passes over a NUL without counting it, so it is given a character it counts instead.
    QString counted = text.toString();
    counted.replace(QChar(0), QChar::ReplacementCharacter);
    QByteArray bytes = counted.toUtf8();

    Collected collected{&places, {}};
    // tidyRelease frees the document on every way out of this function.
    const std::unique_ptr<std::remove_pointer_t<TidyDoc>, void (*)(TidyDoc)> doc(tidyCreate(), tidyRelease);
    // Set before parsing, so that collect can find the list through the document.
    tidySetAppData(doc.get(), &collected);
    tidySetMessageCallback(doc.get(), collect);
    tidySetInCharEncoding(doc.get(), "utf8");
    // A limit this large keeps Tidy from stopping its reports after a few errors.
    tidyOptSetInt(doc.get(), TidyShowErrors, 1000000);
    tidyOptSetBool(doc.get(), TidyShowInfo, no);
    tidyOptSetBool(doc.get(), TidyQuiet, yes);
    // A tab is one column, as in the code box.
    tidyOptSetInt(doc.get(), TidyTabSize, 1);
    TidyBuffer input;
    tidyBufInit(&input);
    // The buffer borrows the bytes rather than copying them, and is detached before the QByteArray
    // owning them goes away.
    tidyBufAttach(&input, reinterpret_cast<byte*>(bytes.data()), uint(bytes.size()));
    tidyParseBuffer(doc.get(), &input);
    tidyBufDetach(&input);
    return collected.findings;
}

}  // namespace TidyFindings
