#include "pagecheck.h"
#include "pagefile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// A page whose head is right: doctype, language, charset and title.
QString cleanPage(const QString& body, const QString& head = QString())
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n%1<title>A page</title>\n"
                          "</head>\n<body>\n%2</body>\n</html>\n")
        .arg(head, body);
}

std::string shown(const QList<Finding>& findings)
{
    std::string text;
    for (const Finding& finding : findings)
        text += QStringLiteral("%1:%2: %3: %4\n")
                    .arg(finding.line)
                    .arg(finding.column)
                    .arg(finding.severity == Finding::Severity::Error ? QStringLiteral("error") : QStringLiteral("warning"),
                         finding.text)
                    .toStdString();
    return text;
}

class PageCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pics")));
        put(dir.filePath(QStringLiteral("pics/logo.png")), "png");
        put(dir.filePath(QStringLiteral("other.htm")), cleanPage(QStringLiteral("<h1 id=\"there\">x</h1>\n")).toUtf8());
    }

    QList<Finding> check(const QString& text, const PageEncoding& encoding = {QStringLiteral("UTF-8")},
                         const QStringList& failed = {}) const
    {
        return PageCheck::check({text, encoding, dir.path(), failed});
    }

    QTemporaryDir dir;
};

TEST_F(PageCheckTest, ACleanHtml5PageGivesNothing)
{
    EXPECT_EQ(shown(check(cleanPage(QStringLiteral("<p><img src=\"pics/logo.png\" alt=\"Logo\"> <a href=\"other.htm#there\">on</a>"
                                                   " <a href=\"#me\" id=\"me\">me</a></p>\n")))),
              "");
}

// One page for each kind of finding, and the one finding it gives, at its line and column.
struct OneFinding {
    const char* name;
    QString body;
    QString head;
    std::string expected;
};

TEST_F(PageCheckTest, EachKindOfFindingStandsAtItsPlace)
{
    const OneFinding cases[] = {
        {"unknown element", QStringLiteral("<p>a <widget>b</widget></p>\n"), {},
         "8:6: error: <widget> is not recognized!\n8:6: warning: discarding unexpected <widget>\n"
         "8:15: warning: discarding unexpected </widget>\n"},
        {"crossed tags", QStringLiteral("<p><b><i>x</b></i></p>\n"), {}, "8:7: warning: replacing unexpected b with </b>\n8:15: warning: inserting implicit <i>\n"
         "8:15: warning: trimming empty <i>\n"},
        {"missing picture", QStringLiteral("<p><img src=\"pics/Logo.png\" alt=\"\"></p>\n"), {},
         "8:14: error: file not found: pics/Logo.png\n"},
        {"missing srcset candidate", QStringLiteral("<p><img src=\"pics/logo.png\" srcset=\"pics/logo.png 1x, pics/big.png 2x\" alt=\"\"></p>\n"),
         {}, "8:55: error: file not found: pics/big.png\n"},
        {"missing style sheet", {}, QStringLiteral("<link rel=\"stylesheet\" href=\"site.css\">\n"), "5:30: error: file not found: site.css\n"},
        {"missing script", QStringLiteral("<script src=\"js/app.js\"></script>\n"), {}, "8:14: error: file not found: js/app.js\n"},
        {"missing frame", QStringLiteral("<iframe src=\"inner.htm\" title=\"t\"></iframe>\n"), {}, "8:14: error: file not found: inner.htm\n"},
        {"missing object", QStringLiteral("<object data=\"movie.swf\"></object>\n"), {}, "8:15: error: file not found: movie.swf\n"},
        {"missing linked page", QStringLiteral("<p><a href=\"nowhere.htm?x=1#top\">x</a></p>\n"), {},
         "8:13: error: file not found: nowhere.htm?x=1#top\n"},
        {"missing fragment elsewhere", QStringLiteral("<p><a href=\"other.htm#here\">x</a></p>\n"), {},
         "8:13: warning: no id or name \"here\" in other.htm\n"},
        {"missing fragment here", QStringLiteral("<p><a href=\"#end\">x</a></p>\n"), {}, "8:13: warning: no id or name \"end\" in this page\n"},
        {"url() in a style attribute", QStringLiteral("<p style=\"background: url('back.png')\">x</p>\n"), {},
         "8:28: error: file not found: back.png\n"},
        {"url() in a style sheet", {}, QStringLiteral("<style>\nbody { background: url(pics/none.png) }\n</style>\n"),
         "6:24: error: file not found: pics/none.png\n"},
        {"repeated id", QStringLiteral("<p id=\"a\">x</p>\n<p id=\"a\">y</p>\n"), {}, "9:8: error: id \"a\" is already used on line 8\n"},
    };
    for (const OneFinding& one : cases)
        EXPECT_EQ(shown(check(cleanPage(one.body, one.head))), one.expected) << one.name;
}

TEST_F(PageCheckTest, AddressesElsewhereAndTheFilesThereAreLeftAlone)
{
    EXPECT_EQ(shown(check(cleanPage(QStringLiteral(
                  "<p><a href=\"https://example.org/x.htm#y\">w</a> <a href=\"mailto:a@b.c\">m</a> <a href=\"//cdn/x\">c</a>"
                  " <img src=\"data:image/png;base64,AAAA\" alt=\"\"> <a href=\"pics/\">f</a> <a href=\"pics/logo%2Epng\">p</a>"
                  "</p>\n")))),
              "");
}

TEST_F(PageCheckTest, ABaseElementMovesWhereNamesAreTakenFrom)
{
    const QString body = QStringLiteral("<p><img src=\"logo.png\" alt=\"\"> <img src=\"none.png\" alt=\"\"></p>\n");
    EXPECT_EQ(shown(check(cleanPage(body, QStringLiteral("<base href=\"pics/\">\n")))), "9:42: error: file not found: none.png\n");
    EXPECT_EQ(shown(check(cleanPage(body, QStringLiteral("<base href=\"https://example.org/\">\n")))), "");
}

TEST_F(PageCheckTest, ACharsetDeclarationBrowsersDoNotSee)
{
    const QString filler = QStringLiteral("<!-- %1 -->\n").arg(QString(1100, QLatin1Char('x')));
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n%1<meta charset=\"utf-8\">\n"
                                        "<title>t</title>\n</head>\n<body>\n</body>\n</html>\n")
                             .arg(filler);
    EXPECT_EQ(shown(check(page, {QStringLiteral("windows-1252")})),
              "5:16: warning: this charset declaration lies past the first 1024 bytes, where browsers no longer look for it\n");
}

TEST_F(PageCheckTest, ACharsetDeclarationNamingAnotherEncoding)
{
    const struct {
        const char* name;
        QString head;
        QString body;
        PageEncoding encoding;
        std::string expected;
    } cases[] = {
        {"byte-order mark", QStringLiteral("<meta charset=\"iso-8859-1\">\n"), {}, {QStringLiteral("UTF-8"), true},
         "4:16: error: the charset declaration names windows-1252, but the page is written in UTF-8 (its byte-order mark says so)\n"},
        {"UTF-8 read as windows-1252", QStringLiteral("<meta charset=\"windows-1252\">\n"), QStringLiteral("<p>caf\u00C3\u00A9</p>\n"),
         {QStringLiteral("windows-1252")},
         "4:16: error: the charset declaration names windows-1252, but the page is written in UTF-8\n"},
        {"not UTF-8", QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"),
         QStringLiteral("<p>caf") + QString::fromUcs4(U"\U0010FEE9", 1) + QStringLiteral("</p>\n"), {QStringLiteral("UTF-8")},
         "4:61: error: the charset declaration names UTF-8, but the page is written in an encoding other than UTF-8 (its bytes are not UTF-8)\n"},
        {"unknown label", QStringLiteral("<meta charset=\"utf8x\">\n"), {}, {QStringLiteral("windows-1252")},
         "4:16: warning: the charset declaration names \"utf8x\", an encoding browsers do not know\n"},
    };
    for (const auto& one : cases) {
        QString page = cleanPage(one.body, one.head);
        page.remove(QStringLiteral("<meta charset=\"utf-8\">\n"));
        EXPECT_EQ(shown(check(page, one.encoding)), one.expected) << one.name;
    }
}

TEST_F(PageCheckTest, WhatFailedInThePreviewStandsWhereThePageNamesIt)
{
    const QString page = cleanPage(QStringLiteral("<p><img src=\"pics/logo.png\" alt=\"\">\n<img src=\"http://example.org/a.png\" alt=\"\"></p>\n"));
    EXPECT_EQ(shown(check(page, {QStringLiteral("UTF-8")},
                          {dir.filePath(QStringLiteral("pics/logo.png")), QStringLiteral("http://example.org/a.png"),
                           QStringLiteral("http://example.org/a.png"), QStringLiteral("http://example.org/font.woff")})),
              "1:1: warning: failed to load in the preview: http://example.org/font.woff\n"
              "8:14: warning: failed to load in the preview: pics/logo.png\n"
              "9:11: warning: failed to load in the preview: http://example.org/a.png\n");
}

TEST_F(PageCheckTest, LinesAndColumnsCountAsTheCodeBoxCounts)
{
    // CR LF, a lone CR and a lone LF each end a line; a tab, a character beyond U+FFFF and a raw
    // byte are one column each.
    const QString page = QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"en\">\r<head>\n<meta name=\"x\" content=\"y\">\r\n"
                                        "<title>t</title></head>\n<body>\n<p>\t\U0001F600") +
                         QString::fromUcs4(U"\U0010FE41", 1) + QStringLiteral("<b>x</i></p>\n</body></html>\n");
    const QList<Finding> findings = check(page, {QStringLiteral("windows-1252")});
    EXPECT_EQ(shown(findings), "7:7: warning: replacing unexpected i with </i>\n");
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].offset, page.indexOf(QStringLiteral("<b>")));
}

TEST_F(PageCheckTest, ATagThatNeverEndsAndEmptyTextsAreChecked)
{
    EXPECT_EQ(shown(check(QString())), "1:1: warning: inserting missing 'title' element\n");
    const QList<Finding> findings = check(QStringLiteral("<p id=\"x\" style=\"url(") + QChar(0) + QStringLiteral("<img src="));
    ASSERT_FALSE(findings.isEmpty());
    for (const Finding& finding : findings)
        EXPECT_EQ(finding.line, 1);
}

}  // namespace
