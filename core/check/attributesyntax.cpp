/*
 * Judges attribute values and answers with a translated message naming the first fault found, or
 * an empty string when the value passes. unknownRel splits a rel value into lowercased keywords
 * and tests each against the element's standard set and the registered set. mimeTypeFault and
 * urlFault walk the value with one index, stopping at the first character that breaks the expected
 * shape. refreshFault checks the seconds and the optional "url=" part by pattern, then passes the
 * address to urlFault, so both give the same messages for addresses.
 */
#include "attributesyntax.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace AttributeSyntax {

namespace {

QString say(const char* text)
{
    // Every message is looked up under the "AttributeSyntax" context, so translations must be
    // filed under that name.
    return QCoreApplication::translate("AttributeSyntax", text);
}

// The link types of the HTML standard, by the elements that take them.
const QSet<QString>& standardLinkTypes()
{
    // Built once on first use and shared by every later call.
    static const QSet<QString> types{
        QStringLiteral("alternate"),  QStringLiteral("canonical"), QStringLiteral("author"),   QStringLiteral("dns-prefetch"),
        QStringLiteral("expect"),     QStringLiteral("help"),      QStringLiteral("icon"),     QStringLiteral("manifest"),
        QStringLiteral("modulepreload"), QStringLiteral("license"), QStringLiteral("next"),    QStringLiteral("pingback"),
        QStringLiteral("preconnect"), QStringLiteral("prefetch"),  QStringLiteral("preload"),  QStringLiteral("prev"),
        QStringLiteral("privacy-policy"), QStringLiteral("search"), QStringLiteral("stylesheet"),
        QStringLiteral("terms-of-service")};
    return types;
}

const QSet<QString>& standardHyperlinkTypes()
{
    static const QSet<QString> types{
        QStringLiteral("alternate"), QStringLiteral("author"),   QStringLiteral("bookmark"), QStringLiteral("external"),
        QStringLiteral("help"),      QStringLiteral("license"),  QStringLiteral("next"),     QStringLiteral("nofollow"),
        QStringLiteral("noopener"),  QStringLiteral("noreferrer"), QStringLiteral("opener"), QStringLiteral("prev"),
        QStringLiteral("privacy-policy"), QStringLiteral("search"), QStringLiteral("tag"),
        QStringLiteral("terms-of-service")};
    return types;
}

// The commonly used ones of the microformats wiki's registry, which the standard lets extend its
// list, on links and hyperlinks alike, with HTML 4.01's own that pages carried over keep.
const QSet<QString>& registeredTypes()
{
    static const QSet<QString> types{
        QStringLiteral("apple-touch-icon"), QStringLiteral("apple-touch-icon-precomposed"),
        QStringLiteral("apple-touch-startup-image"), QStringLiteral("mask-icon"), QStringLiteral("me"),
        QStringLiteral("home"), QStringLiteral("index"), QStringLiteral("first"), QStringLiteral("last"),
        QStringLiteral("start"), QStringLiteral("up"), QStringLiteral("contents"), QStringLiteral("archives"),
        QStringLiteral("sitemap"), QStringLiteral("shortlink"), QStringLiteral("profile"), QStringLiteral("webmention"),
        QStringLiteral("edit"), QStringLiteral("hub"), QStringLiteral("syndication"), QStringLiteral("in-reply-to"),
        QStringLiteral("ugc"), QStringLiteral("sponsored"), QStringLiteral("amphtml"), QStringLiteral("edituri"),
        QStringLiteral("wlwmanifest"), QStringLiteral("pgpkey"), QStringLiteral("openid.delegate"),
        QStringLiteral("openid.server"), QStringLiteral("openid2.local_id"), QStringLiteral("openid2.provider"),
        QStringLiteral("micropub"), QStringLiteral("authorization_endpoint"), QStringLiteral("token_endpoint"),
        QStringLiteral("code-repository"), QStringLiteral("content-repository"), QStringLiteral("jslicense"),
        QStringLiteral("copyright"), QStringLiteral("glossary"), QStringLiteral("chapter"), QStringLiteral("section"),
        QStringLiteral("subsection"), QStringLiteral("appendix")};
    return types;
}

bool isTokenCharacter(QChar c)
{
    // Letters, digits and the listed punctuation; neither '/', ';', '=' nor blanks are among them,
    // so a token stops at each separator the MIME grammar below looks for.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"!#$%&'*+-.^_`|~").contains(c);
}

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The characters a URL may hold as they are, besides letters, digits and all beyond ASCII.
bool isUrlCharacter(QChar c)
{
    // Each UTF-16 unit at or above 0x80 passes unless it is a Unicode noncharacter, so addresses
    // may hold non-ASCII text unescaped.
    if (c.unicode() >= 0x80)
        return !c.isNonCharacter();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"!$&'()*+,-./:;=?@_~").contains(c);
}

QString escaped(QChar c)
{
    // Two uppercase hex digits, zero-padded: '<' (0x3C) gives "%3C", a tab gives "%09".
    return QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString unknownRel(const QString& element, const QString& value)
{
    // The HTML standard's ASCII whitespace: space, tab, line feed, form feed and carriage return.
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n\\f\\r]+"));
    // Lowercasing makes the match case-insensitive; skipping empty parts means an empty or blank
    // value yields no keywords and so no fault.
    const QStringList keywords = value.toLower().split(blanks, Qt::SkipEmptyParts);
    // Any element other than "link" is judged against the hyperlink types.
    const QSet<QString>& standard = element == u"link" ? standardLinkTypes() : standardHyperlinkTypes();
    for (const QString& keyword : keywords) {
        // "shortcut icon" stays allowed for the pages written for old browsers, "shortcut" alone not.
        if (standard.contains(keyword) || registeredTypes().contains(keyword) ||
            (keyword == u"shortcut" && element == u"link" && keywords.contains(QStringLiteral("icon"))))
            continue;
        // The keyword comes back lowercased, not as written: rel="Shortcut" on a link without
        // "icon" returns "shortcut".
        return keyword;
    }
    return {};
}

QString mimeTypeFault(const QString& value)
{
    qsizetype i = 0;
    const qsizetype size = value.size();
    // Advances the shared index over token characters and tells whether it consumed any; each
    // later step resumes where it stopped.
    auto token = [&] {
        const qsizetype start = i;
        while (i < size && isTokenCharacter(value[i]) && value[i] != u'/')
            ++i;
        return i > start;
    };
    const QString example = say("a MIME type is written as type/subtype, like \"text/css\"");
    // "text/css" passes this step; "text" or "/css" gets the example message.
    if (!token() || i >= size || value[i] != u'/')
        return example;
    ++i;
    if (!token())
        return example;
    // Each round reads one parameter. For "text/html; charset=utf-8" the index stands at ';', the
    // blank is skipped, "charset" and "=" are read, "utf-8" runs to the end, and the result is
    // empty.
    while (i < size) {
        while (i < size && (value[i] == u' ' || value[i] == u'\t'))
            ++i;
        // Blanks after the subtype or a parameter with nothing following them.
        if (i >= size)
            return say("it ends in a blank");
        // Anything else after a token, as the ',' in "text/css,", is named itself.
        if (value[i] != u';')
            return say("the character \"%1\" may not stand in a MIME type").arg(value[i]);
        ++i;
        while (i < size && (value[i] == u' ' || value[i] == u'\t'))
            ++i;
        // The name must be followed at once by '=': "charset =utf-8" is refused.
        if (!token() || i >= size || value[i] != u'=')
            return say("a parameter of a MIME type is written as name=value, after \";\"");
        ++i;
        if (i < size && value[i] == u'"') {
            // A backslash skips the character after it, so \" does not close the string; a
            // backslash as the last character leaves the string counted as unclosed.
            for (++i; i < size && value[i] != u'"'; ++i)
                if (value[i] == u'\\')
                    ++i;
            if (i >= size)
                return say("a quoted parameter value is not closed by '\"'");
            // After the closing quote, only blanks and ';' may follow, checked on the next round.
            ++i;
        } else if (!token()) {
            return say("a parameter of a MIME type is written as name=value, after \";\"");
        }
    }
    return {};
}

QString urlFault(const QString& value)
{
    const QString url = value.trimmed();
    static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch scheme = schemePattern.match(url);
    // A script's text follows the rules of scripts rather than of addresses.
    if (scheme.hasMatch() && scheme.captured(1).compare(u"javascript", Qt::CaseInsensitive) == 0)
        return {};
    // Checking begins right after the scheme's colon, or at the very start for a relative address.
    qsizetype i = scheme.hasMatch() ? scheme.capturedLength() : 0;
    // The host and port are the network's to judge; the path, query and fragment the page's.
    if (url.mid(i, 2) == u"//") {
        i += 2;
        while (i < url.size() && !QStringView(u"/?#\\").contains(url[i]))
            ++i;
    }
    // Only the first '#' opens the fragment; a second one fails isUrlCharacter and is reported as
    // "%23".
    bool inFragment = false;
    for (; i < url.size(); ++i) {
        const QChar c = url[i];
        if (c == u'%') {
            // A '%' with fewer than two characters after it, or with non-hex ones, as in "%zz" or
            // a trailing "%2", is refused.
            if (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2]))
                return say("\"%\" is not followed by two hexadecimal digits; a \"%\" itself is written \"%25\"");
        } else if (c == u'\\') {
            return say("a \"\\\" may not stand in it; folders are parted by \"/\"");
        } else if (c == u' ') {
            return say("a space may not stand in it; write it as \"%20\"");
        } else if (c == u'#' && !inFragment) {
            inFragment = true;
        } else if (!isUrlCharacter(c)) {
            // Control characters and DEL get their own message; other ASCII characters such as '<'
            // or '"' are named with their escape.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return say("a control character may not stand in it");
            return say("the character \"%1\" may not stand in it; write it as \"%2\"").arg(c, escaped(c));
        }
    }
    return {};
}

QString refreshFault(const QString& value)
{
    // Digits only, optionally followed by ';', at least one blank and "url=" in any case, the rest
    // captured. "5; URL=/next" captures "/next"; "5;url=/next", with no blank, fails the whole
    // pattern.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+(?:;[ \\t\\n\\f\\r]+[Uu][Rr][Ll]=(.*))?$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return say("a refresh is a whole number of seconds, alone or followed by \";\", a blank, \"url=\" and the address");
    // Seconds alone, such as "30", need nothing more.
    if (!match.hasCaptured(1))
        return {};
    const QString url = match.captured(1);
    if (url.isEmpty())
        return say("the address after \"url=\" is missing");
    // Quotes around the address are refused rather than stripped.
    if (url.startsWith(u'\'') || url.startsWith(u'"'))
        return say("the address after \"url=\" stands without quotes");
    // The address is then judged like any other, trimmed first.
    return urlFault(url);
}

}  // namespace AttributeSyntax
