/*
 * Pins the exact text PageTexts inserts into a page: fixed tag snippets, headings by level, and
 * multi-line templates whose line breaks are all CR LF.
 */
#include "pagetexts.h"

#include <QStringList>

#include <gtest/gtest.h>

using PageTexts::Snippet;

namespace {

struct SnippetCase {
    Snippet snippet;
    const char* text;
};

// The expected text of each snippet. Attribute snippets end in "=" with no value, and paired tags
// have nothing between them.
const SnippetCase snippetCases[] = {
    {Snippet::Link, "<A HREF =></A>"},
    {Snippet::MailtoLink, "<A HREF = Mailto:></A>"},
    {Snippet::Image, "<IMG SRC =>"},
    {Snippet::Center, "<CENTER></CENTER>"},
    {Snippet::Bold, "<B></B>"},
    {Snippet::Italic, "<I></I>"},
    {Snippet::LineBreak, "<BR>"},
    {Snippet::Underline, "<U></U>"},
    {Snippet::Paragraph, "<P>"},
    {Snippet::TableCell, "<TD></TD>"},
    {Snippet::TableRow, "<TR></TR>"},
};

}  // namespace

// Besides matching exactly, no snippet may hold a CR (13) or an LF (10).
TEST(PageTexts, FixedSnippetsAreExactAndHoldNoLineBreak)
{
    for (const auto& c : snippetCases) {
        const QString text = PageTexts::fixedSnippet(c.snippet);
        EXPECT_EQ(text.toStdString(), c.text);
        EXPECT_FALSE(text.contains(QChar(13)) || text.contains(QChar(10))) << c.text;
    }
}

TEST(PageTexts, HeadingCarriesTheLevelDigitsTwice)
{
    // With no level the H carries no digit. Level 3, for example, gives "<H3></H3>".
    EXPECT_EQ(PageTexts::heading(std::nullopt).toStdString(), "<H></H>");
    for (int level = 1; level <= 6; ++level) {
        const std::string n = std::to_string(level);
        EXPECT_EQ(PageTexts::heading(level).toStdString(), "<H" + n + "></H" + n + ">");
    }
}

TEST(PageTexts, TemplatesAreExactWithCrLfBreaks)
{
    EXPECT_EQ(PageTexts::newPage().toStdString(),
              "<HTML>\r\n"
              "<!--This Page Was Created By Ostrakite 1.0 By Brindlecot.-->\r\n"
              "<TITLE></TITLE>\r\n"
              "<BODY>\r\n"
              "\r\n"
              "</BODY>\r\n"
              "</HTML>");
    EXPECT_EQ(PageTexts::tableSkeleton().toStdString(), "<TABLE BORDER = >\r\n\r\n</TABLE>");
    EXPECT_EQ(PageTexts::scriptSkeleton().toStdString(), "<SCRIPT LANGUAGE=>\r\n\r\n</SCRIPT>");
    EXPECT_EQ(PageTexts::lineBreak().toStdString(), "\r\n");
}

// Six CRLF pairs make twelve control characters, so any other control character, or a bare CR or
// LF, would change the count. The page neither starts nor ends with a control character, and
// splitting it on CRLF gives seven lines.
TEST(PageTexts, NewPageHoldsSixLineBreaksAndNoOtherControlCharacter)
{
    const QString page = PageTexts::newPage();
    EXPECT_EQ(page.count(QStringLiteral("\r\n")), 6);
    int controls = 0;
    for (const QChar c : page)
        controls += c.unicode() < 32 ? 1 : 0;
    EXPECT_EQ(controls, 12);
    EXPECT_FALSE(page.front().unicode() < 32);
    EXPECT_FALSE(page.back().unicode() < 32);
    EXPECT_EQ(page.split(QStringLiteral("\r\n")).size(), 7);
}
