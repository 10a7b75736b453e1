#include "textsearch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using Range = TextSearch::Range;

void PrintTo(const Range& range, std::ostream* out)
{
    *out << '[' << range.start << ", " << range.end << ')';
}

namespace {

const TextSearch::Options plain{};
const TextSearch::Options matchCase{.matchCase = true};
const TextSearch::Options wholeWord{.wholeWord = true};
const TextSearch::Options regex{.regularExpression = true};

// Every match Find Next meets from the start of the text until it wraps.
std::vector<Range> walkForwards(const TextSearch& search, const QString& text)
{
    std::vector<Range> met;
    Range at;
    while (const auto found = search.next(text, at)) {
        if (found->wrapped || met.size() > 100)
            break;
        met.push_back(found->match);
        at = found->match;
    }
    return met;
}

// The text with each replacement made, as the code box makes them; they must come in order and
// not overlap.
QString applied(const QString& text, const std::vector<TextSearch::Replacement>& replacements)
{
    QString result;
    qsizetype copied = 0;
    for (const TextSearch::Replacement& replacement : replacements) {
        EXPECT_GE(replacement.match.start, copied);
        result += text.sliced(copied, replacement.match.start - copied) + replacement.text;
        copied = replacement.match.end;
    }
    return result + text.sliced(copied);
}

const QString page = QStringLiteral("<P>Bold <B>bold</B>, bolder; BOLD\r\n<B>Café café</B>\r\n");

}  // namespace

TEST(TextSearch, EachOptionFindsItsMatchesInOrder)
{
    struct Case {
        const char* pattern;
        TextSearch::Options options;
        std::vector<Range> matches;
    };
    const Case cases[] = {
        {"bold", plain, {{3, 7}, {11, 15}, {21, 25}, {29, 33}}},
        {"bold", matchCase, {{11, 15}, {21, 25}}},
        {"bold", wholeWord, {{3, 7}, {11, 15}, {29, 33}}},
        {"<B>", wholeWord, {{8, 11}, {35, 38}}},
        // Letters beyond ASCII are matched without their case and belong to words.
        {"CAFÉ", plain, {{38, 42}, {43, 47}}},
        {"caf", wholeWord, {}},
        {"B>", matchCase, {{9, 11}, {17, 19}, {36, 38}, {49, 51}}},
        // A page's CR LF ends a line for ^, $ and ., and groups and classes are Perl's.
        {"^<B>(\\w+)", regex, {{35, 42}}},
        {"[A-Z]+$", matchCase, {}},
        {"BOLD$", regex, {{29, 33}}},
        {".+café", regex, {{35, 47}}},
        {"b\\w+r", regex, {{21, 27}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const TextSearch search(QString::fromUtf8(c.pattern), c.options);
        EXPECT_FALSE(search.error());
        EXPECT_EQ(walkForwards(search, page), c.matches);
    }
}

TEST(TextSearch, NextAndPreviousWrapRoundAndSaySo)
{
    const QString text = QStringLiteral("one two one two one");
    const TextSearch search(QStringLiteral("one"), plain);

    auto found = search.next(text, {4, 4});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->match, (Range{8, 11}));
    EXPECT_FALSE(found->wrapped);
    found = search.next(text, {16, 19});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->match, (Range{0, 3}));
    EXPECT_TRUE(found->wrapped);

    found = search.previous(text, {8, 11});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->match, (Range{0, 3}));
    EXPECT_FALSE(found->wrapped);
    found = search.previous(text, {0, 3});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->match, (Range{16, 19}));
    EXPECT_TRUE(found->wrapped);
    // With the caret right after a match, that match is the previous one.
    found = search.previous(text, {11, 11});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->match, (Range{8, 11}));

    // A single match is found again, round the end.
    const TextSearch once(QStringLiteral("two one two"), plain);
    found = once.next(text, {4, 15});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->match, (Range{4, 15}));
    EXPECT_TRUE(found->wrapped);
}

TEST(TextSearch, NothingFoundAndNothingToFind)
{
    const QString text = QStringLiteral("<P>text</P>");
    for (const TextSearch& search : {TextSearch(QStringLiteral("missing"), plain), TextSearch(QString(), plain),
                                     TextSearch(QStringLiteral("TEXT"), matchCase), TextSearch(QStringLiteral("ex"), wholeWord)}) {
        EXPECT_FALSE(search.next(text, {}));
        EXPECT_FALSE(search.previous(text, {}));
        EXPECT_TRUE(search.replaceAll(text, QStringLiteral("x")).empty());
    }
    EXPECT_FALSE(TextSearch(QString(), plain).hasPattern());
}

TEST(TextSearch, ABadRegularExpressionSaysWhyAndWhere)
{
    struct Case {
        const char* pattern;
        qsizetype at;
    };
    for (const Case c : {Case{"(<B>", 4}, Case{"a[b", 3}, Case{"x{2,1}", 5}, Case{"*x", 0}}) {
        SCOPED_TRACE(c.pattern);
        const TextSearch search(QString::fromLatin1(c.pattern), regex);
        const auto error = search.error();
        ASSERT_TRUE(error);
        EXPECT_FALSE(error->reason.isEmpty());
        EXPECT_EQ(error->at, c.at);
        EXPECT_FALSE(search.next(QStringLiteral("(<B> a[b *x"), {}));
    }
    // The same characters are plain text without the option.
    EXPECT_FALSE(TextSearch(QStringLiteral("(<B>"), plain).error());
    EXPECT_TRUE(TextSearch(QStringLiteral("(<B>"), plain).next(QStringLiteral("a (<B>"), {}));
}

TEST(TextSearch, EmptyMatchesMoveOnAndAreReplacedOnce)
{
    const QString text = QStringLiteral("a\r\nb\r\n");
    const TextSearch lineStarts(QStringLiteral("^"), regex);
    // The line start the caret stands on is passed over; as in Perl, the end of the text after a
    // last line end starts no line.
    auto found = lineStarts.next(text, {0, 0});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->match, (Range{3, 3}));
    EXPECT_FALSE(found->wrapped);
    found = lineStarts.next(text, {3, 3});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->match, (Range{0, 0}));
    EXPECT_TRUE(found->wrapped);
    found = lineStarts.previous(text, {3, 3});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->match, (Range{0, 0}));

    EXPECT_EQ(applied(text, lineStarts.replaceAll(text, QStringLiteral("> "))), QStringLiteral("> a\r\n> b\r\n"));
}

TEST(TextSearch, ReplacementsPutGroupsBack)
{
    struct Case {
        const char* pattern;
        TextSearch::Options options;
        const char* with;
        const char* text;
        const char* result;
        int count;
    };
    const Case cases[] = {
        {"<b>", plain, "<STRONG>", "x<B>y<b>z</B>", "x<STRONG>y<STRONG>z</B>", 2},
        {"<(/?)B>", regex, "<\\1STRONG>", "<B>x</B> <BR>", "<STRONG>x</STRONG> <BR>", 2},
        {"(\\w+)=(\\w+)", regex, "\\2=\\1 \\0 \\\\ \\7 \\q", "a=b", "b=a a=b \\ \\7 \\q", 1},
        // Without the option a backslash in the replacement is a backslash.
        {"a", plain, "\\0", "banana", "b\\0n\\0n\\0", 3},
        {"an", wholeWord, "AN", "an banana an", "AN banana AN", 2},
        {"(a)|(b)", regex, "[\\1\\2]", "ab", "[a][b]", 2},
        // $1 to $9 as \1 to \9; $0, a group the pattern lacks and a dollar before anything else stay.
        {"(\\w+)=(\\w+)", regex, "$2=$1 $0 $7 $x \\$1 $$1", "a=b", "b=a $0 $7 $x $1 $a", 1},
        // \n is the page's line end, \t a tab; without the option both are what they are.
        {"<BR>", regex, "\\n<BR>\\t", "a<BR>b", "a\r\n<BR>\tb", 1},
        {"<BR>", {.regularExpression = true, .lineEnd = QStringLiteral("\n")}, "\\n", "a<BR>", "a\n", 1},
        {"<BR>", plain, "\\n$1\\t", "a<BR>", "a\\n$1\\t", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString text = QString::fromUtf8(c.text);
        const auto replacements = TextSearch(QString::fromUtf8(c.pattern), c.options).replaceAll(text, QString::fromUtf8(c.with));
        EXPECT_EQ(replacements.size(), std::size_t(c.count));
        EXPECT_EQ(applied(text, replacements).toStdString(), c.result);
    }
}

TEST(TextSearch, CountsTheMatchFoundAmongAll)
{
    const QString text = QStringLiteral("<B>a</B> <b>b</b> <BR>");
    const TextSearch search(QStringLiteral("<b>"), plain);
    EXPECT_EQ(search.count(text, {0, 3}).number, 1);
    EXPECT_EQ(search.count(text, {9, 12}).number, 2);
    EXPECT_EQ(search.count(text, {9, 12}).total, 2);
    // Whole words and regular expressions count by their own rules.
    EXPECT_EQ(TextSearch(QStringLiteral("b"), wholeWord).count(text, {13, 14}).total, 5);
    const TextSearch tags(QStringLiteral("</?b>"), regex);
    EXPECT_EQ(tags.count(text, {13, 17}).number, 4);
    EXPECT_EQ(tags.count(text, {13, 17}).total, 4);
    EXPECT_EQ(TextSearch(QStringLiteral("x"), plain).count(text, {0, 0}).total, 0);
}

TEST(TextSearch, OnlyASelectionThatIsAMatchIsReplaced)
{
    const QString text = QStringLiteral("<B>x</B> <BR>");
    const TextSearch search(QStringLiteral("<(/?)B>"), regex);
    EXPECT_EQ(search.replacementFor(text, {4, 8}, QStringLiteral("<\\1I>")), QStringLiteral("</I>"));
    EXPECT_EQ(search.replacementFor(text, {0, 3}, QStringLiteral("<\\1I>")), QStringLiteral("<I>"));
    EXPECT_FALSE(search.replacementFor(text, {0, 2}, QStringLiteral("<I>")));
    EXPECT_FALSE(search.replacementFor(text, {9, 13}, QStringLiteral("<I>")));
    EXPECT_FALSE(search.replacementFor(text, {3, 3}, QStringLiteral("<I>")));
    EXPECT_FALSE(TextSearch(QStringLiteral("B"), wholeWord).replacementFor(QStringLiteral("BR"), {0, 1}, QStringLiteral("I")));
}
