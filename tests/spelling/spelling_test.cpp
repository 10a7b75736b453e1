/*
 * Tests spell checking of HTML pages: PageWords finds the words a reader sees, with their byte
 * place and the language of their element, and Spelling judges each one against the installed
 * dictionaries and a personal word-list folder. The judge helper chains the two in the order a
 * page is checked: find, then text, then isCorrect. Each test gets a fresh fixture, so every test
 * starts with an empty temporary personal folder. The tests also cover the language at a caret,
 * suggestions, dictionary and package names, and words the person adds or ignores.
 */
#include "pagewords.h"
#include "spelling.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The words of the page that the dictionaries call misspelt, and every word found, in order.
struct Judged {
    // Only words whose isCorrect gave a definite false; words in a language without a dictionary
    // never land here.
    QStringList misspelt;
    // Includes words of languages that could not be judged, so a test can see what the finder took
    // for a word at all.
    QStringList found;
};

// The desktop language is what PageWords falls back to for text under no lang attribute.
Judged judge(Spelling& spelling, const QByteArray& page, const QString& desktop)
{
    Judged judged;
    for (const PageWords::Word& word : PageWords::find(page, desktop)) {
        const QString written = PageWords::text(page, word);
        judged.found += written;
        // Comparing the optional with false is true only when it holds false, so a nullopt (no
        // dictionary for the language) is not counted as misspelt.
        if (spelling.isCorrect(written, word.language) == false)
            judged.misspelt += written;
    }
    return judged;
}

class SpellingTest : public testing::Test {
protected:
    QTemporaryDir personal;
    // The personal folder is declared first, so it already exists when Spelling is built with its
    // path.
    Spelling spelling{Spelling::installedFolders(), personal.path()};
};

}  // namespace

TEST_F(SpellingTest, WordsAreJudgedInTheLanguageOfTheirElementAndOnlyTheWordsAPersonReads)
{
    struct Case {
        const char* name;
        QByteArray page;
        QString desktop;
        QStringList misspelt;
        // Checked against every found word, not just the misspelt ones, because words such as html
        // or body are spelt right and would pass unseen as text.
        QStringList neverFound;  // markup, addresses, code: never a word at all
    };
    const Case cases[] = {
        {"an English page", "<html lang=\"en\"><head><title>A smal page</title></head><body>\r\n"
                            "<p class=\"wrongclas\" id=\"mispelid\">This sentense has a typo.</p></body></html>",
         "de-DE", {"smal", "sentense"}, {"html", "lang", "wrongclas", "mispelid", "body", "en"}},
        {"a German element in an English page, and an implied end",
         "<html lang=\"en-US\"><body><p>The house</p><div lang=\"de\"><p>Das Haus und der Hund. Fehller</div>"
         "<p>Back in Englsh<p lang=de>Katze<p>cat",
         "de-DE", {"Fehller", "Englsh"}, {"div"}},
        {"xml:lang", "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"de\"><body><p>Katze und Hunde. Wrod</p>"
                     "<p xml:lang=\"en\" lang=\"en\">Cat and dgo</p></body></html>",
         "en-US", {"Wrod", "dgo"}, {"xmlns", "www", "xhtml"}},
        {"the attributes meant to be read",
         "<html lang=\"en\"><img alt=\"A picure of a cat\" src=\"images/catt.png\" title='Teh title'>"
         "<input placeholder=Yuor name=\"usernaem\"><a href=\"http://exampel.com/pagge\" aria-label=\"Hoem page\">link</a>"
         "<option label=\"Frist\" value=\"secnd\"><meta name=\"Description\" content=\"A pagge about cats\">"
         "<meta name=\"keywords\" content=\"cattz\"><span data-x=\"nott\" style=\"colr: red\">Fine</span></html>",
         "en-US", {"picure", "Teh", "Yuor", "Hoem", "Frist", "pagge"}, {"catt", "usernaem", "exampel", "secnd", "cattz", "nott", "colr"}},
        {"scripts, style sheets and comments",
         "<html lang=\"en\"><p>Good text</p><script>var mispeled = \"wrnog\"; if (a<b) x = '</p>';</script>"
         "<STYLE>.clazz { colr: red }</STYLE><!-- a coment --><p>Badd</p></html>",
         "en-US", {"Badd"}, {"mispeled", "wrnog", "clazz", "colr", "coment"}},
        {"addresses, references, paths and code in the text",
         "<p lang=\"en\">Viist www.exampel.com or http://exampel.org/foo, mail me@exampel.net, caf&eacute; "
         "wrold&nbsp;x R&amp;D file.htm path/to/pagge abc123 snake_case</p>",
         "en-US", {"Viist"}, {"exampel", "wrold", "eacute", "nbsp", "htm", "pagge", "abc", "snake", "case"}},
        {"no lang: the desktop's language", "<p>Helo world</p>", "en-US", {"Helo"}, {}},
        {"no lang, a German desktop", "<p>Hallo Welt, Wetl</p>", "de-DE", {"Wetl"}, {}},
        {"lang=\"\" says the language is unknown", "<p lang=\"\">Xyzzq qqqz</p>", "en-US", {}, {"Xyzzq"}},
        {"letters beyond ASCII, counted in bytes", "<p lang=\"de\">Die Stra\xc3\x9f" "e ist sch\xc3\xb6n, Gr\xc3\xbc\xc3\x9f" "e. Strase</p>",
         "en-US", {"Strase"}, {}},
        {"apostrophes", "<p lang=\"en\">Don't and don\xe2\x80\x99t, 'quoted' words, it'ss</p>", "en-US", {"it'ss"}, {}},
    };
    for (const Case& c : cases) {
        // Names the case in every failure below, since all cases share one test.
        SCOPED_TRACE(c.name);
        const Judged judged = judge(spelling, c.page, c.desktop);
        // Compared in order and with repeats, so a word found twice or out of page order fails;
        // the message shows the actual list.
        EXPECT_EQ(judged.misspelt, c.misspelt) << judged.misspelt.join(' ').toStdString();
        for (const QString& never : c.neverFound)
            EXPECT_FALSE(judged.found.contains(never)) << never.toStdString();
    }
}

TEST_F(SpellingTest, WordsAreFoundAtTheirPlaceInTheBoxsBytes)
{
    // The title attribute's word comes before the element's text, and multi-byte letters make byte
    // and character places differ.
    const QByteArray page = "<p lang=\"de\" title=\"Gr\xc3\xbc\xc3\x9f" "e\">\xc3\x9c" "ber Stra\xc3\x9f" "e</p>";
    QStringList atTheirPlaces;
    // The desktop is en, yet every word must come out de from the p's lang.
    for (const PageWords::Word& word : PageWords::find(page, QStringLiteral("en")))
        atTheirPlaces += QString::fromUtf8(page.mid(word.start, word.length)) + QLatin1Char('@') + word.language;
    EXPECT_EQ(atTheirPlaces, (QStringList{QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e@de"), QString::fromUtf8("\xc3\x9c" "ber@de"),
                                          QString::fromUtf8("Stra\xc3\x9f" "e@de")}));

    // A character cut short takes no byte of the markup after it.
    const QByteArray cut = "<p lang=\"de\">Haus\xe4<b>Hund</b>\xc3</p>";
    QStringList words;
    for (const PageWords::Word& word : PageWords::find(cut, QStringLiteral("en")))
        words += QString::fromLatin1(cut.mid(word.start, word.length));
    EXPECT_EQ(words, (QStringList{"Haus", "Hund"}));
}

TEST_F(SpellingTest, TheLanguageAtACaretIsTheOneItsTextIsJudgedIn)
{
    const QByteArray page = "<html lang=\"en\"><body><div lang=\"de\">hier</div> there</body></html>";
    // The caret inside the German div takes the div's lang over the page's en.
    EXPECT_EQ(PageWords::languageAt(page, page.indexOf("hier"), QStringLiteral("fr")), QStringLiteral("de"));
    // After the div closes, the language falls back to the html element's en.
    EXPECT_EQ(PageWords::languageAt(page, page.indexOf("there"), QStringLiteral("fr")), QStringLiteral("en"));
    // Offset 0 lies before any element with a lang, so the desktop language fr is returned.
    EXPECT_EQ(PageWords::languageAt(page, 0, QStringLiteral("fr")), QStringLiteral("fr"));
}

TEST_F(SpellingTest, ALanguageWithoutADictionaryIsNotJudgedAndItsPackageIsNamed)
{
    // nullopt means neither right nor wrong, which judge then leaves out of the misspelt list.
    EXPECT_EQ(spelling.isCorrect(QStringLiteral("mondee"), QStringLiteral("xx")), std::nullopt);
    EXPECT_EQ(spelling.dictionaryName(QStringLiteral("xx")), QString());
    // A bare en resolves to the en_US dictionary, and the region's case does not matter (de-de
    // gives de_DE).
    EXPECT_EQ(spelling.dictionaryName(QStringLiteral("en")), QStringLiteral("en_US"));
    EXPECT_EQ(spelling.dictionaryName(QStringLiteral("de-de")), QStringLiteral("de_DE"));
    // Only the de_ prefix is checked, since which German variant serves de-CH depends on what is
    // installed.
    EXPECT_TRUE(spelling.dictionaryName(QStringLiteral("de-CH")).startsWith(QStringLiteral("de_")));
    // packageFor is static and needs no dictionary installed; the pairs show a region dropped
    // (fr-CA), kept (de-AT), defaulted (de, en), given with an underscore (en_GB), and nb mapped
    // to no.
    const std::pair<const char*, const char*> packages[] = {
        {"fr", "hunspell-fr"}, {"fr-CA", "hunspell-fr"}, {"de", "hunspell-de-de"}, {"de-AT", "hunspell-de-at"},
        {"en", "hunspell-en-us"}, {"en_GB", "hunspell-en-gb"}, {"pt-BR", "hunspell-pt-br"}, {"nb", "hunspell-no"},
    };
    for (const auto& [language, package] : packages)
        EXPECT_EQ(Spelling::packageFor(QString::fromLatin1(language)), QString::fromLatin1(package)) << language;
    // True only the first time for a language, so a missing dictionary is named once per run.
    EXPECT_TRUE(spelling.nameOnce(QStringLiteral("xx")));
    EXPECT_FALSE(spelling.nameOnce(QStringLiteral("xx")));
}

TEST_F(SpellingTest, SuggestionsComeLikeliestFirst)
{
    // value(0) gives an empty string when there are no suggestions, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(spelling.suggestions(QStringLiteral("sentense"), QStringLiteral("en")).value(0), QStringLiteral("sentence"));
    EXPECT_TRUE(spelling.suggestions(QStringLiteral("Strase"), QStringLiteral("de")).contains(QString::fromUtf8("Stra\xc3\x9f" "e")));
}

TEST_F(SpellingTest, AddedWordsAreRightInTheirLanguageInLaterRunsAndIgnoredOnesUntilForgotten)
{
    const QString word = QStringLiteral("Ostrakite");
    // Without this precondition, a word the dictionary already knows would make the test prove
    // nothing.
    ASSERT_EQ(spelling.isCorrect(word, QStringLiteral("en")), false);
    ASSERT_TRUE(spelling.addToPersonal(word, QStringLiteral("en-US")));
    // Added under en-US but accepted as en, so both tags share the en_US list named in the file
    // below.
    EXPECT_EQ(spelling.isCorrect(word, QStringLiteral("en")), true);
    EXPECT_EQ(spelling.isCorrect(word, QStringLiteral("de")), false);  // one list per language
    // The list is plain text, one word per line, in a file named after the dictionary.
    EXPECT_EQ(contents(QDir(personal.path()).filePath(QStringLiteral("en_US.txt"))), "Ostrakite\n");

    // A second Spelling on the same folder stands in for a later run, which must read the list
    // back.
    Spelling nextRun(Spelling::installedFolders(), personal.path());
    EXPECT_EQ(nextRun.isCorrect(word, QStringLiteral("en")), true);

    const QString other = QStringLiteral("Brindlecot");
    ASSERT_EQ(nextRun.isCorrect(other, QStringLiteral("de")), false);
    // ignore takes no language, so the word is accepted in German and English alike until
    // forgotten.
    nextRun.ignore(other);
    EXPECT_EQ(nextRun.isCorrect(other, QStringLiteral("de")), true);
    EXPECT_EQ(nextRun.isCorrect(other, QStringLiteral("en")), true);
    nextRun.forgetIgnored();
    EXPECT_EQ(nextRun.isCorrect(other, QStringLiteral("de")), false);
}

TEST_F(SpellingTest, AWordListThatCannotBeWrittenSaysWhy)
{
    QTemporaryDir parent;
    QFile blocker(parent.filePath(QStringLiteral("words")));
    // Creating a file at the path keeps any folder from being made there.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    Spelling blocked(Spelling::installedFolders(), blocker.fileName());
    QString failure;
    // The failure text is filled through the optional out-parameter.
    EXPECT_FALSE(blocked.addToPersonal(QStringLiteral("Ostrakite"), QStringLiteral("en"), &failure));
    EXPECT_FALSE(failure.isEmpty());
    // A save that failed must not leave the word accepted in memory either.
    EXPECT_EQ(blocked.isCorrect(QStringLiteral("Ostrakite"), QStringLiteral("en")), false);
}
