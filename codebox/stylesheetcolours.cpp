#include "stylesheetcolours.h"

#include "codecolours.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using CodeColours::Role;

long send(QsciScintilla* box, unsigned int message, long wParam = 0, long lParam = 0)
{
    return box->SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
}

// The indicators of the box that colour style sheets, one to a role.
constexpr int firstIndicator = QsciScintillaBase::INDIC_CONTAINER;
constexpr std::array<Role, 5> roles = {Role::Tag, Role::Attribute, Role::Value, Role::Comment, Role::Keyword};

int indicatorOf(Role role)
{
    for (std::size_t i = 0; i < roles.size(); ++i) {
        if (roles[i] == role)
            return firstIndicator + int(i);
    }
    return -1;
}

// Where the parts of a style sheet begin and end, read once from its start: what a character is
// depends on the braces, colons and comments before it.
class Reader {
public:
    Reader(QsciScintilla* box, long from, long to, long shownFrom)
        : box(box)
        , from(from)
        , shownFrom(shownFrom)
        , text(box->bytes(int(from), int(to)).left(to - from))
    {
    }

    void read()
    {
        for (long i = 0; i < text.size();) {
            if (startsAt(i, "/*")) {
                const long end = text.indexOf("*/", i + 2);
                i = mark(i, end < 0 ? text.size() : end + 2, Role::Comment);
            } else if (startsAt(i, "<!--")) {
                i = mark(i, i + 4, Role::Comment);
            } else if (startsAt(i, "-->")) {
                i = mark(i, i + 3, Role::Comment);
            } else {
                i = readPart(i);
            }
        }
    }

private:
    enum class Place { Selector, Property, Value };

    bool startsAt(long i, const char* mark) const { return QByteArrayView(text).sliced(i).startsWith(mark); }

    long readPart(long i)
    {
        const char c = text.at(i);
        if (c == '{') {
            place = atRule ? Place::Selector : Place::Property;
            atRule = false;
            return i + 1;
        }
        if (c == '}') {
            place = Place::Selector;
            return i + 1;
        }
        if (c == ':' && place == Place::Property) {
            place = Place::Value;
            return i + 1;
        }
        if (c == ';') {
            if (place == Place::Value)
                place = Place::Property;
            atRule = false;
            return i + 1;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            return i + 1;
        if (c == '@' && place == Place::Selector) {
            atRule = true;
            return mark(i, endOf(i, "{;"), Role::Keyword);
        }
        if (place == Place::Selector)
            return mark(i, endOf(i, atRule ? "{;" : "{"), atRule ? Role::Keyword : Role::Tag);
        if (place == Place::Property)
            return mark(i, endOf(i, ":;}"), Role::Attribute);
        return mark(i, endOf(i, ";}"), Role::Value);
    }

    // The end of a part: the first of the stops, or a comment, with the blanks before it left out.
    long endOf(long i, const char* stops) const
    {
        long end = i;
        while (end < text.size() && !std::strchr(stops, text.at(end)) && !startsAt(end, "/*") && !startsAt(end, "-->"))
            ++end;
        while (end > i && std::strchr(" \t\r\n", text.at(end - 1)))
            --end;
        return std::max(end, i + 1);
    }

    long mark(long begin, long end, Role role)
    {
        const long start = std::max(from + begin, shownFrom);
        if (from + end > start) {
            send(box, QsciScintillaBase::SCI_SETINDICATORCURRENT, indicatorOf(role));
            send(box, QsciScintillaBase::SCI_INDICATORFILLRANGE, start, from + end - start);
        }
        return end;
    }

    QsciScintilla* box;
    long from;
    long shownFrom;
    QByteArray text;
    Place place = Place::Selector;
    bool atRule = false;
};

}  // namespace

StyleSheetColours::StyleSheetColours(QsciScintilla* box)
    : QObject(box)
    , box(box)
{
    for (Role role : roles)
        send(box, QsciScintillaBase::SCI_INDICSETSTYLE, indicatorOf(role), QsciScintillaBase::INDIC_TEXTFORE);
    connect(box, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (QsciScintillaBase::SC_UPDATE_CONTENT | QsciScintillaBase::SC_UPDATE_V_SCROLL))
            colourShownLines();
    });
}

void StyleSheetColours::follow(const QPalette& palette)
{
    for (Role role : roles)
        box->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, static_cast<unsigned long>(indicatorOf(role)),
                           CodeColours::colour(role, palette));
}

void StyleSheetColours::colourShownLines()
{
    const long firstLine = send(box, QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long lastLine = firstLine + send(box, QsciScintillaBase::SCI_LINESONSCREEN) + 1;
    const long shownFrom = send(box, QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine);
    const long shownTo = send(box, QsciScintillaBase::SCI_GETLINEENDPOSITION, lastLine);
    for (Role role : roles) {
        send(box, QsciScintillaBase::SCI_SETINDICATORCURRENT, indicatorOf(role));
        send(box, QsciScintillaBase::SCI_INDICATORCLEARRANGE, shownFrom, shownTo - shownFrom);
    }

    // Searches from the first position towards the second, backwards when it lies before.
    const auto find = [this](const char* what, long from, long to) {
        send(box, QsciScintillaBase::SCI_SETSEARCHFLAGS, 0);
        send(box, QsciScintillaBase::SCI_SETTARGETRANGE, from, to);
        return box->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, std::strlen(what), what);
    };
    // A style sheet that began above the shown lines is read from its start. A sheet holds no '<'
    // but the comment marks around it, so the nearest tag above the lines tells whether they lie
    // in one; the search goes no further up than a sheet's length in any real page.
    constexpr long searchedAbove = 1 << 20;
    const auto startsWith = [this](long position, const QByteArray& text) {
        return box->bytes(int(position), int(position + text.size())).toLower().startsWith(text);
    };
    long from = shownFrom;
    for (long before = shownFrom; before > 0;) {
        const long tag = find("<", before, std::max(0L, shownFrom - searchedAbove));
        if (tag < 0 || tag >= before)
            break;
        if (!startsWith(tag, QByteArrayLiteral("<!--"))) {
            if (startsWith(tag, QByteArrayLiteral("<style")))
                from = tag;
            break;
        }
        before = tag;
    }
    while (from < shownTo) {
        const long open = find("<style", from, shownTo);
        if (open < 0)
            break;
        const long sheet = find(">", open, shownTo);
        if (sheet < 0)
            break;
        long close = find("</style", sheet, shownTo);
        if (close < 0)
            close = shownTo;
        Reader(box, sheet + 1, close, shownFrom).read();
        from = close + 1;
    }
}
