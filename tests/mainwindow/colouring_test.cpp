/*
 * Checks how the three code boxes colour a page: the main box and the boxes of the table and
 * script dialogs, all opened in SetUp. A sample page with one part of each kind is styled by
 * having Scintilla colour the whole text. Each part's style is then read character by character,
 * mapped to a role by PageLexer::roleOf, and its colour compared. Readability is measured as a
 * contrast ratio against the palette's Base colour, on the style's light palette and on a
 * hand-made dark one. Fonts, byte-exact saving and the colouring of style sheets through text
 * indicators are checked as well.
 */
#include "codebox.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "pagecodec.h"
#include "pagelexer.h"
#include "pagescript.h"
#include "programfolder.h"
#include "scriptedperson.h"
#include "testfiles.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace {

using Role = PageLexer::Role;

// A hand-written page with one of each part that is coloured.
const QString samplePage = QString::fromUtf8(
    "<HTML>\r\n"
    "<!-- a note -->\r\n"
    "<P ALIGN=\"center\" CLASS=x>caf\u00E9 &eacute; text</P>\r\n"
    "<BOGUS>\r\n"
    "<SCRIPT LANGUAGE=\"JavaScript\">\r\n"
    "var count = 42; alert(\"hello\"); // a remark\r\n"
    "</SCRIPT>\r\n"
    "</HTML>");

// Where each part of the sample page stands, and what it shows.
struct Part {
    const char* text;
    Role role;
};
// styleOf uses the first place each text occurs in samplePage, so each entry must first occur
// where its role applies; " text" is the one after "&eacute;".
const Part sampleParts[] = {
    {"<P", Role::Tag},
    {"ALIGN", Role::Attribute},
    {"\"center\"", Role::Value},
    {"<!-- a note -->", Role::Comment},
    {"&eacute;", Role::Entity},
    {"<BOGUS>", Role::Unknown},
    {"var", Role::Keyword},
    {"42", Role::Number},
    {"\"hello\"", Role::Value},
    {"// a remark", Role::Comment},
    {" text", Role::Text},
};

// Scintilla packs a colour as 0xBBGGRR, with red in the low byte: 0x0000FF gives QColor(255, 0,
// 0).
QColor fromScintilla(long bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QColor foreground(CodeBox* box, int style)
{
    return fromScintilla(box->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(style)));
}

QColor background(CodeBox* box, int style)
{
    return fromScintilla(box->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, static_cast<unsigned long>(style)));
}

// The style the lexer gave every character of a part, or -1 where the part's characters differ.
int styleOf(CodeBox* box, const QString& text, const char* part)
{
    const QByteArray utf8 = text.toUtf8();
    const qsizetype start = utf8.indexOf(part);
    EXPECT_GE(start, 0) << part;
    const int style = int(box->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(start)));
    for (qsizetype i = start; i < start + qsizetype(std::strlen(part)); ++i) {
        if (box->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(i)) != style)
            return -1;
    }
    return style;
}

// Colouring from 0 to -1 styles the whole document at once. Without it, only the text Scintilla
// has needed so far would carry styles.
void putAndColour(CodeBox* box, const QString& text)
{
    box->replaceWholeText(text);
    box->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
}

// The relative luminance of an sRGB colour: each channel is made linear, then weighted by how
// bright it looks.
double luminance(const QColor& c)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The ratio runs from 1 for equal colours up to 21 for black on white, where (1 + 0.05) / (0 +
// 0.05) = 21.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Roles not set here keep QPalette's defaults.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3B));
    dark.setColor(QPalette::WindowText, QColor(0xEF, 0xF0, 0xF1));
    dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    dark.setColor(QPalette::Text, QColor(0xEF, 0xF0, 0xF1));
    dark.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3B));
    dark.setColor(QPalette::ButtonText, QColor(0xEF, 0xF0, 0xF1));
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    dark.setColor(QPalette::HighlightedText, QColor(0xFC, 0xFC, 0xFC));
    return dark;
}

// Each palette is paired with a name so SCOPED_TRACE can say which palette a failure came from.
std::vector<std::pair<const char*, QPalette>> lightAndDark()
{
    return {{"light", QApplication::style()->standardPalette()}, {"dark", darkPalette()}};
}

// The main window after New, with the table and script dialogs open: the three code boxes.
class Colouring : public testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(windowActive(&form));
        form.CmdNew->click();
        form.CmdTable->click();
        form.CmdScript->click();
        boxes = {form.Txthtml, form.TableDialog->txttable, form.ScriptDialog->TxtScript};
    }

    // Puts the standard palette back so that a palette set by one test does not carry over into
    // the next.
    void TearDown() override { QApplication::setPalette(QApplication::style()->standardPalette()); }

    // Returns false if Txthtml has not received the palette within waitFor's time.
    bool usePalette(const QPalette& palette)
    {
        QApplication::setPalette(palette);
        // The application hands a new palette on to its windows through their event queues.
        return waitFor([&] { return form.Txthtml->palette() == palette; });
    }

    ProgramFolder folder;
    Form1 form{folder.path(), testProfile()};
    std::vector<CodeBox*> boxes;
};

}  // namespace

TEST_F(Colouring, EveryCodeBoxColoursTagsAttributesValuesCommentsEntitiesAndScripts)
{
    for (CodeBox* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        putAndColour(box, samplePage);
        std::map<Role, QColor> colours;
        for (const Part& part : sampleParts) {
            SCOPED_TRACE(part.text);
            const int style = styleOf(box, samplePage, part.text);
            // -1 means the part's characters carry more than one style.
            ASSERT_GE(style, 0) << "the part is not coloured as one";
            EXPECT_EQ(PageLexer::roleOf(style), part.role);
            const QColor colour = foreground(box, style);
            // Parts of one role, such as "\"center\"" and "\"hello\"" or the two comments, must
            // share a colour.
            if (colours.count(part.role)) {
                EXPECT_EQ(colour, colours[part.role]) << "one kind of part in two colours";
            }
            colours[part.role] = colour;
        }
        // Every kind of part has a colour of its own.
        std::set<QRgb> distinct;
        for (const auto& [role, colour] : colours)
            distinct.insert(colour.rgb());
        // The set removes repeated colours, so equal sizes mean no two roles share one.
        EXPECT_EQ(distinct.size(), colours.size());
    }
}

TEST_F(Colouring, StaysReadableOnALightAndADarkPalette)
{
    for (const auto& [name, palette] : lightAndDark()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(usePalette(palette));
        const QColor paper = palette.color(QPalette::Base);
        const QColor text = palette.color(QPalette::Text);
        for (CodeBox* box : boxes) {
            SCOPED_TRACE(box->objectName().toStdString());
            putAndColour(box, samplePage);
            for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
                // Only the styles the lexer describes, plus the default style, are checked.
                if (style != QsciScintillaBase::STYLE_DEFAULT && box->lexer()->description(style).isEmpty())
                    continue;
                EXPECT_EQ(background(box, style), paper) << "style " << style;
                // 4.5 is the least contrast ratio accepted between any style's text and the paper.
                EXPECT_GE(contrast(foreground(box, style), paper), 4.5) << "style " << style;
            }
            EXPECT_EQ(foreground(box, QsciScintillaBase::STYLE_DEFAULT), text);
            EXPECT_EQ(fromScintilla(box->SendScintilla(QsciScintillaBase::SCI_GETCARETFORE)), text);
        }
        // What the person sees: the paper around the page is the palette's.
        const QImage shown = form.Txthtml->grab().toImage();
        // The point 30 pixels above the bottom edge is taken to lie below the sample's eight
        // lines, where only the paper shows.
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() - 30), paper);
    }
}

TEST_F(Colouring, EveryStyleUsesTheOneApplicationFont)
{
    const QFont font = QApplication::font();
    const QByteArray sample = "Wide WWW and narrow iii <P>";
    for (CodeBox* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Measured in style 0. The sample mixes wide and narrow letters, so any change of weight
        // or face changes the width.
        const long plainWidth = box->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0UL, sample.constData());
        for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
            if (style != QsciScintillaBase::STYLE_DEFAULT && box->lexer()->description(style).isEmpty())
                continue;
            SCOPED_TRACE(style);
            EXPECT_EQ(box->lexer()->font(style), font);
            // A zeroed buffer of 256 characters to receive the style's font family name.
            char family[256] = {};
            box->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, static_cast<unsigned long>(style), family);
            EXPECT_EQ(QString::fromLatin1(family), font.family());
            EXPECT_EQ(box->SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, static_cast<unsigned long>(style)), 0);
            // Bold or another face would take another width for the same characters.
            EXPECT_EQ(box->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, static_cast<unsigned long>(style),
                                         sample.constData()),
                      plainWidth);
        }
    }
}

TEST_F(Colouring, KeepsEveryByteAndLineEndOfAnOpenedPage)
{
    QByteArray bytes = PageCodec(QStringLiteral("windows-1252")).encode(samplePage);
    // Added to the encoded page: CR, LF and CR LF line ends, a style block, and every byte value
    // from 0 to 255, including NUL.
    bytes += "\r\nlone CR\rlone LF\nCR LF\r\n<STYLE>P { color: red }</STYLE>\r\n";
    for (int byte = 0; byte < 256; ++byte)
        bytes += char(byte);
    QTemporaryDir pages;
    const QString page = pages.filePath(QStringLiteral("all.htm"));
    const QString copy = pages.filePath(QStringLiteral("copy.htm"));
    put(page, bytes);
    ScriptedPerson person(form);
    // The person answers the open dialog with page and the save dialog with copy, in that order.
    person.answers = {page, copy};

    form.CmdOpen->click();
    // Coloured and drawn, the whole page, not only what the box shows.
    form.Txthtml->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    form.Txthtml->grab();
    form.CmdSaveAs->click();

    // An empty list means no message box was shown while opening or saving.
    EXPECT_EQ(person.messageTexts(), QStringList());
    // A page read from disk is written as it was read, with no line end added after its last byte.
    EXPECT_EQ(contents(copy), bytes);
}

namespace {

// A page whose style sheet holds one of each part, in the comment that old browsers needed.
const QString styledPage = QString::fromUtf8(
    "<HTML><HEAD>\r\n"
    "<STYLE TYPE=\"text/css\">\r\n"
    "<!--\r\n"
    "H1.title, P { color: #800000; font-family: \"Times New Roman\" } /* a note */\r\n"
    "@media print { BODY { margin: 0 } }\r\n"
    "-->\r\n"
    "</STYLE>\r\n"
    "</HEAD><BODY><P>plain words</P></BODY></HTML>");

struct SheetPart {
    const char* text;
    // The comment on this field is the only statement of its meaning; each part must be drawn in
    // this style's foreground colour.
    int counterpart;  // the lexer's style of the same kind of part in HTML or a script
};
// Selectors count as tags, properties as attributes, values and quoted names as double-quoted
// strings, "@media" as a script keyword, and plain text as Default.
const SheetPart sheetParts[] = {
    {"H1.title, P", QsciLexerHTML::Tag},
    {"color", QsciLexerHTML::Attribute},
    {"#800000", QsciLexerHTML::HTMLDoubleQuotedString},
    {"\"Times New Roman\"", QsciLexerHTML::HTMLDoubleQuotedString},
    {"/* a note */", QsciLexerHTML::HTMLComment},
    {"<!--", QsciLexerHTML::HTMLComment},
    {"@media print", QsciLexerHTML::JavaScriptKeyword},
    {"BODY", QsciLexerHTML::Tag},
    {"margin", QsciLexerHTML::Attribute},
    {"</STYLE>", QsciLexerHTML::Tag},
    {"plain words", QsciLexerHTML::Default},
};

// The colour a character is drawn in: an indicator that colours text over the lexer's style.
QColor drawnColour(CodeBox* box, int position)
{
    // Indicators are tried in order from 0, and the first one that colours text and is set at the
    // position decides the colour; otherwise the lexer style's colour applies.
    for (unsigned long indicator = 0; indicator <= QsciScintillaBase::INDIC_MAX; ++indicator) {
        if (box->SendScintilla(QsciScintillaBase::SCI_INDICGETSTYLE, indicator) == QsciScintillaBase::INDIC_TEXTFORE &&
            box->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, static_cast<long>(position)))
            return fromScintilla(box->SendScintilla(QsciScintillaBase::SCI_INDICGETFORE, indicator));
    }
    return foreground(box, int(box->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(position))));
}

// Whether every character of the part is drawn in the colour, the part found from the given place.
bool drawnIn(CodeBox* box, const QString& page, const char* part, const QColor& colour, int from = 0)
{
    // from lets the caller skip earlier occurrences of the same text; a part that is not found
    // counts as not drawn in the colour.
    const int start = int(page.indexOf(QString::fromUtf8(part), from));
    if (start < 0)
        return false;
    for (int i = start; i < start + int(std::strlen(part)); ++i) {
        if (drawnColour(box, i) != colour)
            return false;
    }
    return true;
}

}  // namespace

TEST_F(Colouring, StyleSheetsAreColouredAsTheirCounterpartsInEveryPalette)
{
    for (const auto& [name, palette] : lightAndDark()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(usePalette(palette));
        for (CodeBox* box : boxes) {
            SCOPED_TRACE(box->objectName().toStdString());
            putAndColour(box, styledPage);
            for (const SheetPart& part : sheetParts) {
                SCOPED_TRACE(part.text);
                const QColor colour = foreground(box, part.counterpart);
                // Polls because the indicator colouring may not be in place yet when putAndColour
                // returns.
                EXPECT_TRUE(waitFor([&] { return drawnIn(box, styledPage, part.text, colour); }, 5000));
                // Default is style 0, so plain words need only a ratio of 1, which any colour
                // meets; every other part needs 4.5.
                EXPECT_GE(contrast(colour, palette.color(QPalette::Base)), part.counterpart ? 4.5 : 1.0);
            }
            EXPECT_EQ(box->wholeText(), styledPage);
        }
    }
}

TEST_F(Colouring, AStyleSheetBegunAboveTheShownLinesIsReadFromItsStart)
{
    QString page = QStringLiteral("<HTML><STYLE>\r\n<!--\r\nP {\r\n");
    for (int i = 0; i < 200; ++i)
        page += QStringLiteral("  margin-left: %1px;\r\n").arg(i);
    page += QStringLiteral("}\r\nH1 { color: red }\r\n-->\r\n</STYLE><P>words</P></HTML>");
    CodeBox* box = form.Txthtml;
    putAndColour(box, page);
    // The sheet's first lines lie far above the box's top line, the margin of 193 pixels.
    box->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 196UL);
    // Searching from this offset skips every earlier margin rule. The page is ASCII, so the
    // QString index and the byte position agree.
    const int shown = int(page.indexOf(QStringLiteral("margin-left: 193px")));
    EXPECT_TRUE(waitFor([&] { return drawnIn(box, page, "margin-left", foreground(box, QsciLexerHTML::Attribute), shown); }, 5000));
    EXPECT_TRUE(drawnIn(box, page, "193px", foreground(box, QsciLexerHTML::HTMLDoubleQuotedString), shown));
    EXPECT_TRUE(drawnIn(box, page, "H1", foreground(box, QsciLexerHTML::Tag), shown));
    EXPECT_TRUE(drawnIn(box, page, "words", foreground(box, QsciLexerHTML::Default), shown));

    // Typing above the sheet changes nothing of how it is read.
    box->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "<!-- x -->");
    page.prepend(QStringLiteral("<!-- x -->"));
    EXPECT_TRUE(waitFor([&] { return drawnIn(box, page, "color", foreground(box, QsciLexerHTML::Attribute), shown); }, 5000));
}
