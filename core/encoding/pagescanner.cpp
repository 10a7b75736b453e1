#include "pagescanner.h"

#include <QString>

#include <algorithm>
#include <functional>

namespace PageScanner {
namespace {

bool isSpace(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' ';
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Elements whose text holds no tags, up to their end tag.
constexpr QStringView rawTextElements[] = {u"script", u"style", u"title", u"textarea", u"xmp", u"iframe", u"noembed",
                                           u"noframes"};

struct Tag {
    QString name;  // in lower case; empty for anything else that starts with "<"
    qsizetype end;  // right after its ">", or the end of the text
};

// The tag, comment or doctype that starts at the "<" at index.
Tag tagAt(QStringView text, qsizetype index)
{
    const qsizetype n = text.size();
    const auto past = [&](qsizetype from, QStringView what) {
        const qsizetype found = text.indexOf(what, from);
        return found < 0 ? n : found + what.size();
    };
    if (text.sliced(index).startsWith(u"<!--")) {
        // "<!-->" and "<!--->" end at once.
        if (text.sliced(index + 4).startsWith(u">"))
            return {{}, index + 5};
        if (text.sliced(index + 4).startsWith(u"->"))
            return {{}, index + 6};
        return {{}, past(index + 4, u"-->")};
    }
    const QChar next = index + 1 < n ? text[index + 1] : QChar();
    if (next == u'!' || next == u'?' || (next == u'/' && !(index + 2 < n && isLetter(text[index + 2]))))
        return {{}, past(index + 1, u">")};
    const bool closing = next == u'/';
    qsizetype i = index + (closing ? 2 : 1);
    QString name;
    while (i < n && !isSpace(text[i]) && text[i] != u'/' && text[i] != u'>')
        name += text[i++].toLower();
    // The attributes, whose quoted values may hold a ">".
    while (i < n && text[i] != u'>') {
        if (text[i] == u'=') {
            ++i;
            while (i < n && isSpace(text[i]))
                ++i;
            if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
                const qsizetype close = text.indexOf(text[i], i + 1);
                i = close < 0 ? n : close + 1;
            }
            continue;
        }
        ++i;
    }
    return {closing ? QString() : name, qMin(i + 1, n)};
}

// Where the text of a raw text element that starts at index ends: at its end tag.
qsizetype rawTextEnd(QStringView text, qsizetype index, QStringView name)
{
    for (qsizetype i = index; (i = text.indexOf(u"</", i)) >= 0; i += 2) {
        const qsizetype after = i + 2 + name.size();
        if (text.sliced(i + 2).startsWith(name, Qt::CaseInsensitive) &&
            (after == text.size() || isSpace(text[after]) || text[after] == u'/' || text[after] == u'>'))
            return i;
    }
    return text.size();
}

// Goes through the start tags of the text, with the text each raw text element holds, until
// the visitor says it has seen enough.
using Visitor = std::function<bool(const QString& name, qsizetype end, qsizetype textEnd)>;

void visitStartTags(QStringView text, const Visitor& visit)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; (i = text.indexOf(u'<', i)) >= 0;) {
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (!isLetter(next) && next != u'!' && next != u'?' && next != u'/') {
            ++i;
            continue;
        }
        const Tag tag = tagAt(text, i);
        i = tag.end;
        if (tag.name.isEmpty())
            continue;
        const bool raw = std::ranges::find(rawTextElements, QStringView(tag.name)) != std::end(rawTextElements);
        const qsizetype textEnd = raw ? rawTextEnd(text, tag.end, tag.name) : tag.end;
        if (!visit(tag.name, tag.end, textEnd))
            return;
        i = textEnd;
    }
}

}  // namespace

QList<Stretch> scriptsAndStyleSheets(QStringView text)
{
    QList<Stretch> stretches;
    visitStartTags(text, [&](const QString& name, qsizetype end, qsizetype textEnd) {
        if (name == u"script")
            stretches.append({end, textEnd, Place::Script});
        else if (name == u"style")
            stretches.append({end, textEnd, Place::StyleSheet});
        return true;
    });
    return stretches;
}

Place placeAt(const QList<Stretch>& stretches, qsizetype index)
{
    const auto after = std::ranges::upper_bound(stretches, index, {}, &Stretch::start);
    if (after == stretches.begin())
        return Place::Markup;
    const Stretch& stretch = *(after - 1);
    return index < stretch.end ? stretch.place : Place::Markup;
}

std::optional<qsizetype> afterStartTag(QStringView text, QStringView name)
{
    std::optional<qsizetype> found;
    visitStartTags(text, [&](const QString& tagName, qsizetype end, qsizetype) {
        if (tagName == name)
            found = end;
        return !found;
    });
    return found;
}

}  // namespace PageScanner
