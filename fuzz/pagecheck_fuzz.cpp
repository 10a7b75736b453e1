// The page check on any bytes, read as the window reads a page, and on any UTF-16 text, lone
// surrogates included: it ends, and every finding stands inside the text, at the line and column
// of its offset, never inside a surrogate pair, and says something.
#include "check.h"
#include "pagebytes.h"
#include "pagecheck.h"
#include "textplaces.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> folder;

void checkFindings(const QString& text, const PageEncoding& encoding, const QStringList& failed)
{
    const TextPlaces places(text);
    for (const Finding& finding : PageCheck::check({text, encoding, folder->path(), failed})) {
        FUZZ_CHECK(finding.offset >= 0 && finding.offset <= text.size());
        FUZZ_CHECK(finding.line >= 1 && finding.column >= 1);
        const TextPlaces::Place place = places.placeOf(finding.offset);
        FUZZ_CHECK(place.line == finding.line && place.column == finding.column);
        FUZZ_CHECK(places.offsetOf(finding.line, finding.column) == finding.offset);
        FUZZ_CHECK(finding.offset == 0 || !(text[finding.offset].isLowSurrogate() && text[finding.offset - 1].isHighSurrogate()));
        FUZZ_CHECK(!finding.text.isEmpty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = std::make_unique<QTemporaryDir>();
    FUZZ_CHECK(folder->isValid());
    // A few files and a page with anchors for the page's names to find.
    FUZZ_CHECK(QDir(folder->path()).mkpath(QStringLiteral("pics")));
    for (const char* name : {"pics/a.png", "a.htm", "style.css"}) {
        QFile file(folder->filePath(QString::fromLatin1(name)));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        file.write("<p id=\"x\"><a name=\"y\"></a>");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PageBytes::Page page = PageBytes::decode(bytes);
    checkFindings(page.text, page.encoding, {folder->filePath(QStringLiteral("pics/b.png")), QStringLiteral("http://x/")});

    QString units(qsizetype(size / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units[qsizetype(i / 2)] = QChar(char16_t(data[i] | data[i + 1] << 8));
    checkFindings(units, {QStringLiteral("UTF-8")}, {});
    return 0;
}
