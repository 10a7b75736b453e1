// The code box's colouring on text that once aborted the program in the editing component's own
// HTML lexer (an assertion in its LexAccessor.h, fatal in Debian's build): each typed a key at a
// time and the box drawn after every key, as a person would see it.
#include "codebox.h"
#include "pagelexer.h"
#include "pagestyles.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

using Role = PageLexer::Role;

Role roleAt(CodeBox* box, const QByteArray& text, const char* part)
{
    const qsizetype at = text.indexOf(part);
    EXPECT_GE(at, 0) << part;
    return PageLexer::roleOf(int(box->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(at))));
}

}  // namespace

TEST(PageLexer, TextThatAbortedTheComponentsLexerIsColouredAsTypedKeyByKey)
{
    struct Case {
        const char* text;  // the smallest that tripped it, then as a page holds it
        const char* part;
        Role role;
    };
    const Case cases[] = {
        // An entity left open just before a declaration.
        {"&<!", "<!", Role::Tag},
        {"<P>caf&eacute<!DOCTYPE html>", "<!DOCTYPE html>", Role::Tag},
        // A server block inside a script, or two, then a declaration.
        {"<script><%?><!", "<script>", Role::Tag},
        {"<%<%%><!", "<!", Role::Tag},
    };
    CodeBox box;
    box.resize(400, 200);
    box.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        box.replaceWholeText(QString());
        box.setFocus();
        for (const char key : QByteArray(c.text)) {
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(QLatin1Char(key)), Qt::NoModifier);
            box.grab();
        }
        box.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
        ASSERT_EQ(box.wholeUtf8(), QByteArray(c.text));
        EXPECT_EQ(roleAt(&box, c.text, c.part), c.role);
    }
}

TEST(PageLexer, ReadsAPageFromItsStartSoThatAnEditAboveChangesWhatFollows)
{
    const QByteArray page = "<P>one</P>\r\n<SCRIPT>\r\nvar x = 'two';\r\n</SCRIPT>\r\n<P>three &amp; four</P>";
    const QByteArray styles = PageStyles::of(page, page.size());
    ASSERT_EQ(styles.size(), page.size());
    struct Part {
        const char* text;
        int style;
    };
    const Part parts[] = {
        {"<P>", QsciLexerHTML::Tag},          {"one", QsciLexerHTML::Default},
        {"var", QsciLexerHTML::JavaScriptKeyword}, {"'two'", QsciLexerHTML::JavaScriptSingleQuotedString},
        {"</SCRIPT>", QsciLexerHTML::Tag},    {"&amp;", QsciLexerHTML::Entity},
    };
    for (const Part& part : parts) {
        const qsizetype at = page.indexOf(part.text);
        for (qsizetype i = at; i < at + qsizetype(qstrlen(part.text)); ++i)
            EXPECT_EQ(int(styles[i]), part.style) << part.text;
    }
    // A comment opened above runs on over all of it, and the styles of the first bytes alone are
    // those of the same bytes in the whole page.
    const QByteArray commented = "<!--" + page;
    EXPECT_EQ(PageStyles::of(commented, commented.size()), QByteArray(commented.size(), char(QsciLexerHTML::HTMLComment)));
    EXPECT_EQ(PageStyles::of(page, 20), styles.left(20));
}
