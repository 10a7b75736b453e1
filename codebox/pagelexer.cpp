/*
 * Colours a code box by answering the box's own requests for styles with styles worked out from
 * the whole page. It also keeps every style's font and colours in step with the box. The
 * constructor sets the colours, watches the box for palette and font changes, and ties the box's
 * style-needed signal to colour. roleOf maps each style to the role that picks its colour in
 * followBox.
 */
#include "pagelexer.h"

#include "codecolours.h"
#include "pagestyles.h"
#include "stylesheetcolours.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>

#include <algorithm>
#include <QPalette>


PageLexer::PageLexer(QsciScintilla* box)
    : QsciLexerHTML(box)
    , box(box)
    , styleSheets(new StyleSheetColours(box))
{
    followBox();
    box->installEventFilter(this);
    connect(box, &QsciScintillaBase::SCN_STYLENEEDED, this, &PageLexer::colour);
}

const char* PageLexer::lexer() const
{
    return nullptr;
}

void PageLexer::colour(int position)
{
    // Styling restarts at the start of the line holding the first unstyled byte. For example, if
    // bytes before 130 are styled and that line starts at 120, styling starts again from 120.
    const long endStyled = box->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    const long from = box->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                         box->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, endStyled));
    const long length = box->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // The end asked for is kept within the text, so no style is asked for past its end.
    position = int(std::min<long>(position, length));
    const auto* text = static_cast<const char*>(box->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    // What a byte is depends on everything before it, so the page is read from its start; pages
    // are small enough that this costs less than drawing them.
    const QByteArray styles = PageStyles::of(QByteArrayView(text, length), position);
    // When the end asked for lies at or before the line start, there is no stretch to write.
    if (position <= from)
        return;
    box->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(from));
    // The styles array starts at the page's first byte, so the stretch begins at offset from. With
    // from 120 and position 200, the 80 styles of bytes 120 to 199 are written.
    box->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(position - from),
                       styles.constData() + from);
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

    // Styles not listed here show as text, and so does the style sheets' content, which PageStyles
    // leaves at the default style.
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
    // Only palette and font changes of the box are acted on; every event still goes on to the base
    // class, whose answer is returned.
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
        setColor(CodeColours::colour(roleOf(style), palette), style);
        setPaper(paper, style);
    }
    styleSheets->follow(palette);
    // Caret and selection take the palette's active colours as well, so they stay visible on the
    // paper set above.
    box->setCaretForegroundColor(palette.color(QPalette::Active, QPalette::Text));
    box->setSelectionBackgroundColor(palette.color(QPalette::Active, QPalette::Highlight));
    box->setSelectionForegroundColor(palette.color(QPalette::Active, QPalette::HighlightedText));
}
