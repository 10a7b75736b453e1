/*
 * Checks AttributeSlots. It finds an attribute whose value is still empty (an "=" followed only by
 * blanks up to the tag's ">") and returns the offset of that ">". after searches forwards from a
 * position and before searches backwards, and both come round past the end of the text. Filled
 * values, text outside tags, scripts and comments hold no slot. The walk helper follows these
 * searches from slot to slot and so shows the order and the wrap-around.
 */
#include "attributeslots.h"
#include "pagetexts.h"

#include <gtest/gtest.h>

#include <vector>

using PageTexts::Snippet;

namespace {

// Every slot the key meets from the caret onwards until it comes round, and backwards likewise.
std::vector<qsizetype> walk(const QString& text, qsizetype caret, bool forwards)
{
    // The walk stops when no slot is found, when the first slot comes back, or after 20 steps.
    // Each step searches from the slot just found.
    std::vector<qsizetype> met;
    for (auto slot = forwards ? AttributeSlots::after(text, caret) : AttributeSlots::before(text, caret);
         slot && (met.empty() || *slot != met.front()) && met.size() < 20;
         slot = forwards ? AttributeSlots::after(text, *slot) : AttributeSlots::before(text, *slot))
        met.push_back(*slot);
    return met;
}

}  // namespace

TEST(AttributeSlots, EachEmptySlotOfTheToolboxIsRightBeforeItsTagsEnd)
{
    struct Case {
        QString text;
        qsizetype slot;
    };
    // A slot is the offset of the ">" the drawn "|" stands before. For example, "<A HREF =" is
    // nine characters, so the Link slot is 9.
    const Case cases[] = {
        {PageTexts::fixedSnippet(Snippet::Link), 9},          // <A HREF =|></A>
        {PageTexts::fixedSnippet(Snippet::MailtoLink), 17},   // <A HREF = Mailto:|></A>
        {PageTexts::fixedSnippet(Snippet::Image), 10},        // <IMG SRC =|>
        {PageTexts::tableSkeleton(), 16},                     // <TABLE BORDER = |>
        {PageTexts::scriptSkeleton(), 17},                    // <SCRIPT LANGUAGE=|>
        {QStringLiteral("<a href=\n>"), 9},                   // any case, any blanks
        {QStringLiteral("<IMG ALT=\"\" SRC = >"), 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AttributeSlots::after(c.text, 0), c.slot);
        EXPECT_EQ(AttributeSlots::before(c.text, c.text.size()), c.slot);
        // Both directions must agree on the one slot, and the character there must be the ">".
        EXPECT_EQ(c.text.at(c.slot), QLatin1Char('>'));
    }
}

TEST(AttributeSlots, FilledValuesAndOtherTextHoldNoSlot)
{
    for (const char* text : {"", "<A HREF =page.htm></A>", "<A HREF = Mailto:me@example.org>", "<IMG SRC =\"\">",
                             "<TABLE BORDER = 1>", "<B></B><P><BR>", "a = > b", "<SCRIPT>f = x => x;</SCRIPT>",
                             "<!-- = -->", "<HTML>\r\n<TITLE></TITLE>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(AttributeSlots::after(QString::fromLatin1(text), 0));
        EXPECT_FALSE(AttributeSlots::before(QString::fromLatin1(text), 0));
    }
}

TEST(AttributeSlots, TheKeyGoesFromSlotToSlotAndComesRound)
{
    const QString text = QStringLiteral("<A HREF =></A>\r\n<IMG SRC =>\r\n<TABLE BORDER = >\r\n\r\n</TABLE>");
    // "<A HREF =></A>\r\n" is 16 characters, so "<IMG SRC =" puts its ">" at 16 + 10 = 26. After
    // ">\r\n", "<TABLE BORDER = " starts at 29 and is 16 characters, which puts its ">" at 45.
    const std::vector<qsizetype> all = {9, 26, 45};
    EXPECT_EQ(walk(text, 0, true), all);
    // From between two slots the next one comes first, then round.
    EXPECT_EQ(walk(text, 20, true), (std::vector<qsizetype>{26, 45, 9}));
    // Backwards from 20, the slot at 9 comes first, then the search comes round to 45 and then 26.
    EXPECT_EQ(walk(text, 20, false), (std::vector<qsizetype>{9, 45, 26}));
    EXPECT_EQ(walk(text, text.size(), false), (std::vector<qsizetype>{45, 26, 9}));
    // A caret on the only slot stays there.
    EXPECT_EQ(AttributeSlots::after(QStringLiteral("<IMG SRC =>"), 10), 10);
    EXPECT_EQ(AttributeSlots::before(QStringLiteral("<IMG SRC =>"), 10), 10);
}
