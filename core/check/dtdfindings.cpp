#include "dtdfindings.h"

#include "textplaces.h"

#include <QCoreApplication>
#include <QRegularExpression>

// The library's own configuration first: its characters' width and the rest its headers depend on.
#include <OpenSP/config.h>
#include <OpenSP/ParserEventGeneratorKit.h>

#include <sys/mman.h>
#include <unistd.h>

#include <memory>

namespace DtdFindings {

namespace {

const char* const dtdFolder = "/usr/share/xml/w3c-sgml-lib/schema/dtd";

// The document types whose DTDs the catalogs name by their public identifiers, so that no system
// identifier is ever looked up.
constexpr struct {
    const char* publicId;
    bool xml;
} knownTypes[] = {
    {"-//W3C//DTD HTML 4.01//EN", false},
    {"-//W3C//DTD HTML 4.01 Transitional//EN", false},
    {"-//W3C//DTD HTML 4.01 Frameset//EN", false},
    {"-//W3C//DTD HTML 4.0//EN", false},
    {"-//W3C//DTD HTML 4.0 Transitional//EN", false},
    {"-//W3C//DTD HTML 4.0 Frameset//EN", false},
    {"-//W3C//DTD HTML 3.2 Final//EN", false},
    {"-//W3C//DTD HTML 3.2//EN", false},
    {"-//W3C//DTD XHTML 1.0 Strict//EN", true},
    {"-//W3C//DTD XHTML 1.0 Transitional//EN", true},
    {"-//W3C//DTD XHTML 1.0 Frameset//EN", true},
    {"-//W3C//DTD XHTML 1.1//EN", true},
};

// The document type declaration at the start of a page, after an XML declaration, blanks and
// comments: its public identifier and where an internal subset stands, if it has one.
const QRegularExpression& declaration()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A\\x{FEFF}?(?:<\\?xml[^>]*>)?(?:\\s|<!--.*?-->)*<!DOCTYPE\\s+html\\s+PUBLIC\\s+(?:\"([^\"]*)\"|'([^']*)')"
                       "(?:\\s+(?:\"[^\"]*\"|'[^']*'))?\\s*(\\[)?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

QString say(const char* text)
{
    return QCoreApplication::translate("DtdFindings", text);
}

class Collector : public SGMLApplication {
public:
    Collector(QStringView text, const TextPlaces& places)
        : text(text)
        , places(places)
    {
    }

    void openEntityChange(const OpenEntityPtr& entity) override { current = entity; }

    void error(const ErrorEvent& event) override
    {
        if (event.type == ErrorEvent::info || findings.size() >= maxFindings)
            return;
        const Location location(current, event.pos);
        // Only places in the page itself: a fault in a shipped DTD is no fault of the page.
        if (location.entityName.len != 0 || location.lineNumber == static_cast<unsigned long>(-1))
            return;
        QString message = QString::fromUcs4(reinterpret_cast<const char32_t*>(event.message.ptr), qsizetype(event.message.len));
        // The message comes as OpenSP prints it, "ENTITY:LINE:COLUMN:E: TEXT", and for some a second
        // line with the place of the start tag it speaks of.
        static const QRegularExpression prefix(QStringLiteral("^.*?:\\d+:\\d+:[A-Z]: "));
        message = message.section(u'\n', 0, 0).remove(prefix);
        const TextPlaces::Place seen = places.placeOf(placeOf(message, int(location.lineNumber), int(location.columnNumber)));
        const qsizetype offset = places.offsetOf(seen.line, seen.column);
        const TextPlaces::Place place = places.placeOf(offset);
        findings.append({event.type == ErrorEvent::warning ? Finding::Severity::Warning : Finding::Severity::Error, offset,
                         place.line, place.column, message});
    }

    QList<Finding> findings;

private:
    static constexpr qsizetype maxFindings = 10000;

    // OpenSP names the place where it saw the fault, at the end of a tag; the finding stands at
    // the attribute it names, else at the start of that tag.
    qsizetype placeOf(const QString& message, int line, int column) const
    {
        const qsizetype seen = places.offsetOf(line, column);
        const qsizetype open = text.left(seen + 1).lastIndexOf(u'<');
        const qsizetype close = text.left(seen).lastIndexOf(u'>');
        if (open < 0 || close > open)
            return seen;
        static const QRegularExpression attribute(QStringLiteral("attribute \"([^\"]+)\""));
        const QRegularExpressionMatch named = attribute.match(message);
        if (named.hasMatch()) {
            const qsizetype at = text.sliced(open, seen - open).lastIndexOf(named.captured(1), -1, Qt::CaseInsensitive);
            if (at > 0)
                return open + at;
        }
        return open;
    }

    QStringView text;
    const TextPlaces& places;
    OpenEntityPtr current;
};

// The page as OpenSP reads it, from memory: the bytes of a file that lives in memory only.
class MemoryFile {
public:
    explicit MemoryFile(const QByteArray& bytes)
        : descriptor(memfd_create("page", MFD_CLOEXEC))
    {
        qsizetype written = 0;
        while (descriptor >= 0 && written < bytes.size()) {
            const ssize_t n = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
            if (n <= 0)
                break;
            written += n;
        }
        if (descriptor >= 0 && (written != bytes.size() || lseek(descriptor, 0, SEEK_SET) != 0)) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
    ~MemoryFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    int fd() const { return descriptor; }

private:
    int descriptor;
};

}  // namespace

std::optional<DocumentType> declared(QStringView text)
{
    const QRegularExpressionMatch match = declaration().match(text.left(4096).toString());
    if (!match.hasMatch())
        return std::nullopt;
    const QString publicId = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
    const QString normal = publicId.simplified();
    for (const auto& known : knownTypes)
        if (normal.compare(QLatin1String(known.publicId), Qt::CaseInsensitive) == 0)
            return DocumentType{QLatin1String(known.publicId), known.xml};
    return std::nullopt;
}

QList<Finding> of(QStringView text, const DocumentType& type, const TextPlaces& places)
{
    QList<Finding> findings;
    // The parser counts lines by line feeds alone; a lone CR, a line end in the code box, becomes
    // one, so that lines are counted alike. An internal subset, which could declare entities that
    // name files or addresses, is blanked out, its line ends kept, so that every place stays put.
    QString page = text.toString();
    for (qsizetype i = 0; i < page.size(); ++i)
        if (page[i] == u'\r' && (i + 1 == page.size() || page[i + 1] != u'\n'))
            page[i] = u'\n';
    const QRegularExpressionMatch match = declaration().match(page.left(4096));
    if (match.hasMatch() && match.capturedStart(3) >= 0) {
        const qsizetype start = match.capturedStart(3);
        const qsizetype end = page.indexOf(u']', start);
        for (qsizetype i = start; i <= (end < 0 ? page.size() - 1 : end); ++i)
            if (page[i] != u'\n' && page[i] != u'\r')
                page[i] = u' ';
        const TextPlaces::Place place = places.placeOf(start);
        findings.append({Finding::Severity::Warning, start, place.line, place.column,
                         say("The declarations inside the document type declaration are not read: the page is "
                             "checked against the DTD as it is published.")});
    }

    const MemoryFile file(page.toUtf8());
    if (file.fd() < 0)
        return findings;
    // OpenSP takes its encoding and catalogs from the environment too: the page comes as UTF-8,
    // and no catalog or search path of the person's own is read beside the shipped ones.
    qputenv("SP_CHARSET_FIXED", "YES");
    qputenv("SP_ENCODING", "UTF-8");
    qputenv("SGML_CATALOG_FILES", "");
    qputenv("SGML_SEARCH_PATH", "");
    qputenv("SP_USE_DOCUMENT_CATALOG", "NO");
    ParserEventGeneratorKit kit;
    kit.setOption(ParserEventGeneratorKit::restrictFileReading);
    kit.setOption(ParserEventGeneratorKit::addSearchDir, dtdFolder);
    const QByteArray catalog = QByteArray(dtdFolder) + (type.xml ? "/xml.soc" : "/sgml.soc");
    kit.setOption(ParserEventGeneratorKit::addCatalog, catalog.constData());
    // The warnings the W3C's validation service asks for.
    static const char* const xmlWarnings[] = {"xml", "valid", "no-explicit-sgml-decl"};
    static const char* const sgmlWarnings[] = {"valid", "non-sgml-char-ref", "no-duplicate"};
    for (const char* warning : type.xml ? xmlWarnings : sgmlWarnings)
        kit.setOption(ParserEventGeneratorKit::enableWarning, warning);
    QByteArray name = "<OSFD>" + QByteArray::number(file.fd());
    char* names[] = {name.data()};
    const std::unique_ptr<EventGenerator> generator(kit.makeEventGenerator(1, names));
    generator->inhibitMessages(true);
    Collector collector(text, places);
    generator->run(collector);
    return findings + collector.findings;
}

}  // namespace DtdFindings
