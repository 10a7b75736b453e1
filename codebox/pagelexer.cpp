#include "pagelexer.h"

#include "stylesheetcolours.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// The contrast that body text needs against its paper (WCAG 2).
constexpr double readableContrast = 4.5;

double relativeLuminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Hue {
    int degrees;
    double saturation;
};

Hue hueOf(PageLexer::Role role)
{
    using Role = PageLexer::Role;
    switch (role) {
    case Role::Tag:
        return {220, 0.85};
    case Role::Unknown:
        return {0, 0.8};
    case Role::Attribute:
        return {25, 0.8};
    case Role::Value:
        return {135, 0.7};
    case Role::Comment:
        return {0, 0.0};
    case Role::Entity:
        return {300, 0.6};
    case Role::Keyword:
        return {265, 0.7};
    case Role::Number:
        return {185, 0.8};
    case Role::Text:
        break;
    }
    return {0, 0.0};
}

}  // namespace

QColor PageLexer::colour(Role role, const QPalette& palette)
{
    const QColor paper = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    if (role == PageLexer::Role::Text)
        return text;
    // Dark paper takes light colours and light paper dark ones, as far from the paper as the
    // contrast needs, and no further, so that the hues stay told apart.
    const bool darkPaper = relativeLuminance(paper) < relativeLuminance(text);
    const Hue hue = hueOf(role);
    const int step = darkPaper ? 5 : -5;
    for (int percent = darkPaper ? 65 : 45; percent >= 0 && percent <= 100; percent += step) {
        const QColor candidate = QColor::fromHslF(hue.degrees / 360.0, hue.saturation, percent / 100.0);
        if (contrast(candidate, paper) >= readableContrast)
            return candidate;
    }
    // Paper of middle grey leaves no colour readable: the palette's text is what its theme offers.
    return text;
}

PageLexer::PageLexer(QsciScintilla* box)
    : QsciLexerHTML(box)
    , box(box)
    , styleSheets(new StyleSheetColours(box))
{
    followBox();
    box->installEventFilter(this);
}

PageLexer::Role PageLexer::roleOf(int style)
{
    // The scripts in server blocks are coloured as the same languages in the page.
    if (style >= ASPJavaScriptStart && style <= ASPJavaScriptRegex)
        style -= ASPJavaScriptStart - JavaScriptStart;
    else if (style >= ASPVBScriptStart && style <= ASPVBScriptUnclosedString)
        style -= ASPVBScriptStart - VBScriptStart;
    else if (style >= ASPPythonStart && style <= ASPPythonIdentifier)
        style -= ASPPythonStart - PythonStart;

    switch (style) {
    case Tag:
    case XMLTagEnd:
    case XMLStart:
    case XMLEnd:
    case Script:
    case ASPAtStart:
    case ASPStart:
    case PHPStart:
    case SGMLDefault:
    case SGMLCommand:
        return Role::Tag;
    case UnknownTag:
    case UnknownAttribute:
    case SGMLError:
    case JavaScriptUnclosedString:
    case VBScriptUnclosedString:
        return Role::Unknown;
    case Attribute:
    case SGMLParameter:
        return Role::Attribute;
    case HTMLDoubleQuotedString:
    case HTMLSingleQuotedString:
    case HTMLValue:
    case SGMLDoubleQuotedString:
    case SGMLSingleQuotedString:
    case JavaScriptDoubleQuotedString:
    case JavaScriptSingleQuotedString:
    case JavaScriptRegex:
    case VBScriptString:
    case PythonDoubleQuotedString:
    case PythonSingleQuotedString:
    case PythonTripleSingleQuotedString:
    case PythonTripleDoubleQuotedString:
    case PHPDoubleQuotedString:
    case PHPSingleQuotedString:
    case PHPDoubleQuotedVariable:
        return Role::Value;
    case HTMLComment:
    case ASPXCComment:
    case SGMLComment:
    case SGMLParameterComment:
    case JavaScriptComment:
    case JavaScriptCommentLine:
    case JavaScriptCommentDoc:
    case VBScriptComment:
    case PythonComment:
    case PHPComment:
    case PHPCommentLine:
        return Role::Comment;
    case Entity:
    case SGMLEntity:
    case SGMLSpecial:
        return Role::Entity;
    case JavaScriptKeyword:
    case VBScriptKeyword:
    case PythonKeyword:
    case PHPKeyword:
    case PHPVariable:
        return Role::Keyword;
    case HTMLNumber:
    case JavaScriptNumber:
    case VBScriptNumber:
    case PythonNumber:
    case PHPNumber:
        return Role::Number;
    default:
        return Role::Text;
    }
}

bool PageLexer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box && (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange))
        followBox();
    return QsciLexerHTML::eventFilter(watched, event);
}

void PageLexer::followBox()
{
    const QPalette palette = box->palette();
    const QFont font = box->font();
    const QColor paper = palette.color(QPalette::Active, QPalette::Base);
    // Every style the lexer gives, and the default style, which covers the paper beyond the text.
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
        if (style != QsciScintillaBase::STYLE_DEFAULT && description(style).isEmpty())
            continue;
        setFont(font, style);
        setColor(colour(roleOf(style), palette), style);
        setPaper(paper, style);
    }
    styleSheets->follow(palette);
    box->setCaretForegroundColor(palette.color(QPalette::Active, QPalette::Text));
    box->setSelectionBackgroundColor(palette.color(QPalette::Active, QPalette::Highlight));
    box->setSelectionForegroundColor(palette.color(QPalette::Active, QPalette::HighlightedText));
}
