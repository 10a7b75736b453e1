/*
 * Drives a shown CodeBox with simulated key clicks to check its tag help. While a tag or attribute
 * name is typed, the box offers a list of names; Return takes the offered name as its own undo
 * step, and Esc, a character that ends a name, or an edit made by a command closes the list. No
 * list is offered inside scripts, style sheets, comments, attribute values or plain text. Text
 * typed straight through must come out exactly as typed. The box also marks the element around the
 * caret with an indicator, and Ctrl+M moves the caret between that element's start and end tags.
 */
#include "codebox.h"
#include "pagetexts.h"
#include "waiting.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

// Converted to std::string so gtest can compare the text with string literals and print both sides
// when they differ.
std::string text(const CodeBox& box)
{
    return box.wholeText().toStdString();
}

// Types the text key by key as a person does: a CR LF is the Return key, which types it.
void type(CodeBox& box, const QString& text)
{
    // Each character is sent as its Latin-1 key code, except that a CR followed by LF becomes one
    // Return click and the index skips the LF. So "<p>\r\n" takes four clicks, not five.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.sliced(i).startsWith(QLatin1String("\r\n"))) {
            QTest::keyClick(&box, Qt::Key_Return);
            ++i;
        } else {
            QTest::keyClick(&box, text[i].toLatin1());
        }
    }
}

bool listShown(const CodeBox& box)
{
    // SCI_AUTOCACTIVE is nonzero while an autocompletion list is open, which is how the offered
    // names are observed.
    return box.SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0;
}

long caret(const CodeBox& box)
{
    // A Scintilla position, counted in bytes from the start of the text.
    return box.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

class MarkupHelpTest : public testing::Test {
protected:
    // Key clicks are sent to the box, so it must be shown and its window active first; the
    // assertion stops the test here rather than letting every later check fail for that reason.
    void SetUp() override
    {
        box.show();
        box.activateWindow();
        ASSERT_TRUE(windowActive(&box));
        box.setFocus();
    }

    void start(const char* text)
    {
        // The caret is moved to the end because every offer case describes its text with the caret
        // at its end.
        box.replaceWholeText(QString::fromLatin1(text));
        box.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    }

    CodeBox box;
};

// A page as people write it by hand: names in both cases, tags over two lines, a name typed whole
// at a line's end, a script and a style sheet that hold what looks like tags, and a comment.
const char* const handWritten =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
    "<html>\r\n<head>\r\n<title>A page</title>\r\n"
    "<style type=\"text/css\">\r\nb > i { color: red }\r\n</style>\r\n"
    "<script type=\"text/javascript\">\r\nif (a <b && c </d) x = '<p>';\r\n</script>\r\n"
    "</head>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n<!-- <table border -->\r\n"
    "<TABLE BORDER=1>\r\n<TR><TD nowrap\r\n>one</TD><td class=x>two</td></TR>\r\n</TABLE>\r\n"
    "<p>a < b and c > d</p>\r\n<img src=\"a.png\"\r\n     alt=\"A\">\r\n<b\r\n>bold</b><br>\r\n"
    "<input type=checkbox checked\r\n>\r\n</BODY>\r\n</html>\r\n";

}  // namespace

TEST_F(MarkupHelpTest, TextTypedStraightThroughComesOutAsTyped)
{
    using PageTexts::Snippet;
    // The hand-written page, the templates and every fixed snippet are each typed into an empty
    // box. Each must come out unchanged, even though Return is pressed in the middle of tags and
    // after partial names.
    QStringList texts = {QString::fromLatin1(handWritten), PageTexts::newPage(), PageTexts::tableSkeleton(),
                         PageTexts::scriptSkeleton(), PageTexts::heading(3), PageTexts::heading(std::nullopt)};
    for (const Snippet snippet : {Snippet::Link, Snippet::MailtoLink, Snippet::Image, Snippet::Center, Snippet::Bold,
                                  Snippet::Italic, Snippet::LineBreak, Snippet::Underline, Snippet::Paragraph,
                                  Snippet::TableCell, Snippet::TableRow})
        texts += PageTexts::fixedSnippet(snippet);
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Emptied first, so the previous text cannot leave an open tag, script or comment around
        // the caret.
        box.replaceWholeText(QString());
        type(box, text);
        EXPECT_EQ(::text(box), text.toStdString());
    }
}

namespace {

// For each case, before is set and typed is clicked in; a list must then show, and Return must
// leave after with the caret at the end.
struct OfferCase {
    const char* before;  // the text, with the caret at its end
    const char* typed;   // typed key by key, then Return
    const char* after;
};

// The case of a closing name follows the start tag as written: "<DIV>" gives "</DIV>", and "</L"
// after "<li>" gives "</li>". A start-tag or attribute name follows the first letter typed: "<ta"
// gives "table", while "<Blo" and "NOW" give "BLOCKQUOTE" and "NOWRAP".
const OfferCase offerCases[] = {
    {"<DIV>\r\n", "</", "<DIV>\r\n</DIV>"},
    {"<div><p>x", "</", "<div><p>x</p>"},
    {"<Ul><li>one", "</L", "<Ul><li>one</li>"},
    {"<body>", "<ta", "<body><table"},
    {"<BODY>", "<TA", "<BODY><TABLE"},
    {"<body>", "<Blo", "<body><BLOCKQUOTE"},
    {"<table cellspacing=0 ", "bo", "<table cellspacing=0 border"},
    {"<TD ", "NOW", "<TD NOWRAP"},
    {"<img src=\"a.png\" ", "lon", "<img src=\"a.png\" longdesc"},
};

}  // namespace

TEST_F(MarkupHelpTest, ReturnTakesTheNameOffered)
{
    for (const OfferCase& c : offerCases) {
        SCOPED_TRACE(c.typed);
        start(c.before);
        type(box, QString::fromLatin1(c.typed));
        EXPECT_TRUE(listShown(box));
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_FALSE(listShown(box));
        EXPECT_EQ(text(box), c.after);
        // Every case types at the end, so a caret equal to the length means it sits right after
        // the name taken.
        EXPECT_EQ(caret(box), box.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
        // The name taken is one undo step.
        box.undo();
        // A single undo removes only the name taken and leaves what was typed, for example
        // "<body><ta" in the table case.
        EXPECT_EQ(text(box), std::string(c.before) + c.typed);
    }
}

TEST_F(MarkupHelpTest, AnEndTagIsNotClosedTwice)
{
    box.replaceWholeText(QStringLiteral("<p>x>"));
    // Offset 4 is between the x and the trailing ">", so the end tag is typed against a ">" that
    // is already there.
    box.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 4UL);
    type(box, QStringLiteral("</"));
    ASSERT_TRUE(listShown(box));
    QTest::keyClick(&box, Qt::Key_Return);
    // The name p goes in before the existing ">" and no second one is added. The caret stays at 7,
    // after the name and before that ">".
    EXPECT_EQ(text(box), "<p>x</p>");
    EXPECT_EQ(caret(box), 7);
}

TEST_F(MarkupHelpTest, EscAndACharacterThatEndsANameCloseTheList)
{
    // The escape character stands for the Esc key; each of the other characters is typed and must
    // stay in the text, with no name inserted.
    for (const char* closing : {"\x1b", " ", ">", "=", "/", "!"}) {
        SCOPED_TRACE(closing);
        start("<body>");
        type(box, QStringLiteral("<ta"));
        ASSERT_TRUE(listShown(box));
        if (*closing == '\x1b')
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            type(box, QString::fromLatin1(closing));
        EXPECT_FALSE(listShown(box));
        EXPECT_EQ(text(box), std::string("<body><ta") + (*closing == '\x1b' ? "" : closing));
    }
}

TEST_F(MarkupHelpTest, AChangeByACommandClosesTheList)
{
    start("<body>");
    type(box, QStringLiteral("<ta"));
    ASSERT_TRUE(listShown(box));
    // insertAtCaret stands for a command that edits the text. Because the list is closed by it,
    // the following Return types a line break rather than a name.
    box.insertAtCaret(QStringLiteral("<B></B>"));
    EXPECT_FALSE(listShown(box));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(text(box), "<body><ta<B></B>\r\n");
}

TEST_F(MarkupHelpTest, OffersNothingInScriptsStyleSheetsCommentsAndValues)
{
    // Each pair puts the caret in a script, in an open string inside a script, in a style sheet,
    // in a comment, in a double- or single-quoted value, or in plain text. It then types what
    // would open a list elsewhere.
    const std::pair<const char*, const char*> cases[] = {
        {"<script>\r\nif (x ", "<b"}, {"<script>\r\nx = '", "</"}, {"<style>\r\n", "</"},
        {"<!-- ", "<b"}, {"<a href=\"", "<b"}, {"<a title='x ", "c"}, {"text ", "a"},
    };
    for (const auto& [before, typed] : cases) {
        SCOPED_TRACE(typed);
        start(before);
        type(box, QString::fromLatin1(typed));
        EXPECT_FALSE(listShown(box)) << before;
    }
}

TEST_F(MarkupHelpTest, MarksTheElementAtTheCaretAndCtrlMMovesBetweenItsTags)
{
    const QString page = QStringLiteral("<div>\r\n<p>one</p>\r\n</div>");
    box.replaceWholeText(page);
    const long divEnd = long(page.indexOf(QLatin1String("</div>")));
    const auto marked = [&](long position) {
        return box.SendScintilla(QsciScintillaBase::SCI_INDICATORALLONFOR, static_cast<unsigned long>(position)) != 0;
    };
    // Offset 2 is inside the <div> start tag. Both div tags carry the indicator, while offset 8
    // (the p of <p>) does not.
    box.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 2UL);
    ASSERT_TRUE(waitFor([&] { return marked(0) && marked(divEnd); }));
    EXPECT_FALSE(marked(8)) << "the <p> inside is not marked";
    // Marked once, the box is left alone: marking is no change that calls for marking again, which
    // would come back within a pass or two of the event loop, each with its update.
    QSignalSpy updates(&box, &QsciScintillaBase::SCN_UPDATEUI);
    // waitFor is expected to time out here: no more than one update may arrive within 500 ms.
    EXPECT_FALSE(waitFor([&] { return updates.count() > 1; }, 500));

    // From the start tag, Ctrl+M goes to the first character of "</div>", and from there back to
    // offset 0; the text stays the same.
    QTest::keyClick(&box, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(caret(box), divEnd);
    EXPECT_TRUE(waitFor([&] { return marked(0) && marked(divEnd); }));
    QTest::keyClick(&box, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(caret(box), 0);
    EXPECT_EQ(text(box), page.toStdString());

    // Offset 10 is just after "<p>", inside the paragraph's text. So the p element is marked, not
    // the div, and Ctrl+M goes to "</p>".
    box.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 10UL);
    ASSERT_TRUE(waitFor([&] { return marked(7) && !marked(0); }));
    QTest::keyClick(&box, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(caret(box), page.indexOf(QLatin1String("</p>")));

    // Tags side by side: each press goes to the other one.
    box.replaceWholeText(QStringLiteral("<b></b>"));
    // From offset 0 in "<b></b>", the matching end tag starts at 3.
    QTest::keyClick(&box, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(caret(box), 3);
    QTest::keyClick(&box, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(caret(box), 0);
}
