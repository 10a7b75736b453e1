/*
 * Tests PageCheck::check, which takes a page's text, its encoding, its folder and the addresses
 * that failed in the preview, and returns findings with line, column, offset, severity and text.
 * Most tests wrap a body and head with cleanPage, run them through the fixture's check, and
 * compare the findings as shown renders them. An empty string therefore means no findings. The
 * fixture's temporary folder holds pics/logo.png and other.htm, the only files that links and
 * pictures can find.
 */
#include "pagecheck.h"
#include "pagefile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

// A page whose head is right: doctype, language, charset and title.
QString cleanPage(const QString& body, const QString& head = QString())
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n%1<title>A page</title>\n"
                          "</head>\n<body>\n%2</body>\n</html>\n")
        .arg(head, body);
}

// Renders each finding as "line:column: severity: text" plus a newline. Any severity other than
// Error prints as "warning", so a whole result compares as one string and a mismatch shows every
// finding.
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
    // Builds the files that addresses in the test pages resolve against.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pics")));
        put(dir.filePath(QStringLiteral("pics/logo.png")), "png");
        // other.htm carries the id "there", so "other.htm#there" is found and "other.htm#here" is
        // reported.
        put(dir.filePath(QStringLiteral("other.htm")), cleanPage(QStringLiteral("<h1 id=\"there\">x</h1>\n")).toUtf8());
    }

    // Passes text, encoding, folder and failed list in that order; the folder makes relative
    // addresses such as "pics/logo.png" resolve inside the temporary directory.
    QList<Finding> check(const QString& text, const PageEncoding& encoding = {QStringLiteral("UTF-8")},
                         const QStringList& failed = {}) const
    {
        return PageCheck::check({text, encoding, dir.path(), failed});
    }

    // QTemporaryDir removes the folder and its files when the fixture is destroyed, so each test
    // starts with only the files SetUp writes.
    QTemporaryDir dir;
};

// A local picture, a fragment in another page and a fragment in this page all resolve, giving an
// empty result.
TEST_F(PageCheckTest, ACleanHtml5PageGivesNothing)
{
    EXPECT_EQ(shown(check(cleanPage(QStringLiteral("<p><img src=\"pics/logo.png\" alt=\"Logo\"> <a href=\"other.htm#there\">on</a>"
                                                   " <a href=\"#me\" id=\"me\">me</a></p>\n")))),
              "");
}

// One page for each kind of finding, and the one finding it gives, at its line and column.
struct OneFinding {
    // body and head go to cleanPage; expected holds the whole rendered output, which may span
    // several findings.
    const char* name;
    QString body;
    QString head;
    std::string expected;
};

// Columns are 1-based and point at the offending tag's "<" or at the first character of an address
// inside its quotes. "<p>a <widget>" reports column 6. In style="background: url('back.png')" the
// address begins at column 28. Lookups match case exactly, so pics/Logo.png is missing even though
// pics/logo.png exists. Query and fragment are kept in the message, as with "nowhere.htm?x=1#top".
TEST_F(PageCheckTest, EachKindOfFindingStandsAtItsPlace)
{
    const OneFinding cases[] = {
        {"unknown element", QStringLiteral("<p>a <widget>b</widget></p>\n"), {},
         "8:6: error: \"widget\" is no element of HTML.\n"},
        {"crossed tags", QStringLiteral("<p><b><i>x</b></i></p>\n"), {},
         "8:11: error: End tag \"b\" seen while \"i\" is still open.\n8:15: error: Stray end tag \"i\": no \"i\" element is open.\n"},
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
    // The case name labels a failing case, since every case shares one test.
    for (const OneFinding& one : cases)
        EXPECT_EQ(shown(check(cleanPage(one.body, one.head))), one.expected) << one.name;
}

// One page for each rule of the HTML standard, from its parsing algorithm and from the element and
// attribute rules, and the one finding it gives, at its line and column.
TEST_F(PageCheckTest, EachRuleOfTheStandardStandsAtItsPlace)
{
    const OneFinding cases[] = {
        {"stray end tag", QStringLiteral("<p>a</div>\n"), {}, "8:5: error: Stray end tag \"div\": no \"div\" element is open.\n"},
        {"stray end tag of no known element", QStringLiteral("<p><span>a</spam></span></p>\n"), {},
         "8:11: error: Stray end tag \"spam\": no \"spam\" element is open.\n"},
        {"end tag with elements open", QStringLiteral("<div><span>x</div>\n"), {},
         "8:13: error: End tag \"div\" seen while \"span\" is still open.\n"},
        {"end tag closed early", QStringLiteral("<p><div>x</div></p>\n"), {}, "8:16: error: Stray end tag \"p\": no \"p\" element is open.\n"},
        {"no blank between attributes", QStringLiteral("<p class=\"a\"title=\"b\">x</p>\n"), {},
         "8:13: error: A character after an attribute's value where a blank must stand first.\n"},
        {"reference without semicolon", QStringLiteral("<p>a &copy b</p>\n"), {}, "8:6: error: A character reference is not ended by \";\".\n"},
        {"self-closed non-void element", QStringLiteral("<p>x<p/>\n"), {},
         "8:5: error: \"/>\" on the start tag of \"p\", which is no void element: it is not closed by it.\n"},
        {"text where no text may stand", QStringLiteral("<ul>text<li>a</li></ul>\n"), {}, "8:5: error: Text may not stand in \"ul\".\n"},
        {"list item outside a list", QStringLiteral("<li>a</li>\n"), {},
         "8:1: error: \"li\" may stand only in \"ul\", \"ol\", \"menu\" or \"template\", not in \"body\".\n"},
        {"element where the content model has none", QStringLiteral("<dl><dt>a</dt><p>b</p></dl>\n"), {},
         "8:15: error: \"p\" may not stand in \"dl\".\n"},
        {"interactive inside a link", QStringLiteral("<a href=\"other.htm\"><button>b</button></a>\n"), {},
         "8:21: error: \"button\" may not stand anywhere inside \"a\".\n"},
        {"children out of order", QStringLiteral("<video controls><track src=\"t.vtt\"><source src=\"v.webm\"></video>\n"), {},
         "8:36: error: \"source\" may not come after \"track\" in \"video\".\n"},
        {"required child", QStringLiteral("<details><p>x</p></details>\n"), {}, "8:1: error: \"details\" lacks \"summary\".\n"},
        {"obsolete element", QStringLiteral("<center>x</center>\n"), {}, "8:1: error: The \"center\" element is obsolete: use CSS instead.\n"},
        {"obsolete attribute", QStringLiteral("<p align=\"center\">x</p>\n"), {}, "8:4: warning: The \"align\" attribute of \"p\" is obsolete.\n"},
        {"picture without alt", QStringLiteral("<p><img src=\"pics/logo.png\"></p>\n"), {},
         "8:4: error: \"img\" lacks the \"alt\" attribute: say in it what the picture shows, or leave it empty for one that only adorns.\n"},
        {"required attribute", QStringLiteral("<p><img alt=\"a\"></p>\n"), {}, "8:4: error: \"img\" lacks the \"src\" attribute.\n"},
        {"attribute needing another", QStringLiteral("<p><a target=\"_blank\">x</a></p>\n"), {},
         "8:7: error: The \"target\" attribute of \"a\" needs \"href\" beside it.\n"},
        {"enumerated value", QStringLiteral("<p><button type=\"go\">x</button></p>\n"), {},
         "8:12: error: Bad value \"go\" for the \"type\" attribute of \"button\": it may be \"submit\", \"reset\" or \"button\".\n"},
        {"boolean value", QStringLiteral("<p><input type=\"checkbox\" checked=\"yes\"></p>\n"), {},
         "8:27: error: Bad value \"yes\" for the \"checked\" attribute of \"input\": it takes no value, or its own name.\n"},
        {"number", QStringLiteral("<p tabindex=\"x\">x</p>\n"), {}, "8:4: error: Bad value \"x\" for the \"tabindex\" attribute of \"p\".\n"},
        {"attributes that exclude each other", {}, QStringLiteral("<meta name=\"a\" http-equiv=\"refresh\" content=\"1\">\n"),
         "5:7: error: The \"name\" attribute of \"meta\" may not stand beside \"http-equiv\".\n"},
        {"two encoding declarations", {}, QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"),
         "5:1: error: A second encoding declaration: a page declares its encoding once, with \"meta charset\" or with a "
         "\"content-type\" \"http-equiv\", not both.\n"},
        {"two visible main elements", QStringLiteral("<main>a</main><main>b</main>\n"), {},
         "8:15: error: A second visible \"main\": a page has one, the others hidden.\n"},
        {"a second title", {}, QStringLiteral("<title>B</title>\n"), "6:1: error: \"title\" may stand only once in \"head\".\n"},
    };
    for (const OneFinding& one : cases)
        EXPECT_EQ(shown(check(cleanPage(one.body, one.head))), one.expected) << one.name;
    EXPECT_EQ(shown(check(cleanPage(QString()).replace(QStringLiteral("A page"), QStringLiteral(" ")))),
              "5:1: error: \"title\" is empty: it names the page in the browser's tab and in bookmarks.\n");
    // What the standard allows gives nothing: a custom element, void elements, optional end tags,
    // a hidden second main, table parts the parser adds.
    EXPECT_EQ(shown(check(cleanPage(QStringLiteral(
                  "<custom-card>x</custom-card><p>a<br>b<img src=\"pics/logo.png\" alt=\"\">\n<ul><li>a<li>b</ul>\n"
                  "<main>m</main><main hidden>n</main><table><tr><td>a<td>b</table>\n<details><summary>s</summary>t</details>\n")))),
              "");
}

// One page for each rule of the syntax of attribute values beyond a list of them: ids and what
// names them, link types, MIME types and URLs.
TEST_F(PageCheckTest, EachAttributeValueSyntaxStandsAtItsPlace)
{
    // Link-type problems are warnings while malformed URLs and MIME types are errors. "nofollow"
    // is allowed on "a" but reported on "link". The mail-address case is wrapped in a form, so its
    // column is 28. Both findings for script charset share one column, because they concern the
    // same attribute.
    const OneFinding cases[] = {
        {"blank in an id", QStringLiteral("<p id=\"a b\">x</p>\n"), {},
         "8:4: error: Bad value \"a b\" for the \"id\" attribute of \"p\": an id may not hold a blank.\n"},
        {"unknown link type", QStringLiteral("<p><a href=\"other.htm\" rel=\"nofollow noreferer\">x</a></p>\n"), {},
         "8:24: warning: Bad value \"nofollow noreferer\" for the \"rel\" attribute of \"a\": \"noreferer\" is no link type of "
         "the HTML standard or of the registry it names.\n"},
        {"hyperlink type on a link", {}, QStringLiteral("<link rel=\"nofollow\" href=\"other.htm\">\n"),
         "5:7: warning: Bad value \"nofollow\" for the \"rel\" attribute of \"link\": \"nofollow\" is no link type of "
         "the HTML standard or of the registry it names.\n"},
        {"MIME type without subtype", {}, QStringLiteral("<link rel=\"alternate\" type=\"text\" href=\"other.htm\">\n"),
         "5:23: error: Bad value \"text\" for the \"type\" attribute of \"link\": a MIME type is written as type/subtype, "
         "like \"text/css\".\n"},
        {"parameter of a MIME type", QStringLiteral("<script type=\"text/javascript; utf-8\"></script>\n"), {},
         "8:9: error: Bad value \"text/javascript; utf-8\" for the \"type\" attribute of \"script\": a parameter of a "
         "MIME type is written as name=value, after \";\".\n"},
        {"style sheet type", {}, QStringLiteral("<style type=\"css\"></style>\n"),
         "5:8: error: Bad value \"css\" for the \"type\" attribute of \"style\": a style sheet's type is \"text/css\", or "
         "left out.\n"},
        {"space in a URL", QStringLiteral("<p><a href=\"https://example.org/a b.htm\">x</a></p>\n"), {},
         "8:7: error: Bad address \"https://example.org/a b.htm\" in the \"href\" attribute of \"a\": a space may not "
         "stand in it; write it as \"%20\".\n"},
        {"backslash in a URL", QStringLiteral("<p><a href=\"https://example.org/a\\b.htm\">x</a></p>\n"), {},
         "8:7: error: Bad address \"https://example.org/a\\b.htm\" in the \"href\" attribute of \"a\": a \"\\\" may not "
         "stand in it; folders are parted by \"/\".\n"},
        {"bad escape in a URL", QStringLiteral("<p><img src=\"https://example.org/100%.png\" alt=\"\"></p>\n"), {},
         "8:9: error: Bad address \"https://example.org/100%.png\" in the \"src\" attribute of \"img\": \"%\" is not "
         "followed by two hexadecimal digits; a \"%\" itself is written \"%25\".\n"},
        {"character a URL may not hold", QStringLiteral("<p><a href=\"https://example.org/?a|b\">x</a></p>\n"), {},
         "8:7: error: Bad address \"https://example.org/?a|b\" in the \"href\" attribute of \"a\": the character \"|\" "
         "may not stand in it; write it as \"%7C\".\n"},
        {"space in a mail address", QStringLiteral("<form action=\"/sign\"><p><a href=\"mailto:a (at) b.org\">x</a></p></form>\n"), {},
         "8:28: error: Bad address \"mailto:a (at) b.org\" in the \"href\" attribute of \"a\": a space may not stand in "
         "it; write it as \"%20\".\n"},
        {"character a form's address may not hold", QStringLiteral("<form action=\"/sign?x={y}\"></form>\n"), {},
         "8:7: error: Bad address \"/sign?x={y}\" in the \"action\" attribute of \"form\": the character \"{\" may "
         "not stand in it; write it as \"%7B\".\n"},
        {"refresh without a blank", {}, QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=other.htm\">\n"),
         "5:28: error: Bad value \"0;url=other.htm\" for the \"content\" attribute of \"meta\": a refresh is a whole number "
         "of seconds, alone or followed by \";\", a blank, \"url=\" and the address.\n"},
        {"refresh to a quoted address", {}, QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; URL='other.htm'\">\n"),
         "5:28: error: Bad value \"0; URL='other.htm'\" for the \"content\" attribute of \"meta\": the address after "
         "\"url=\" stands without quotes.\n"},
        {"old Internet Explorer mode", {}, QStringLiteral("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=9\">\n"),
         "5:36: error: Bad value \"IE=9\" for the \"content\" attribute of \"meta\": beside \"http-equiv\" "
         "\"X-UA-Compatible\" it may only be \"IE=edge\".\n"},
        {"label for no element", QStringLiteral("<p><label for=\"name\">N</label></p>\n"), {},
         "8:11: error: The \"for\" attribute of \"label\" names the id \"name\", which no element of this page has.\n"},
        {"label for no form control", QStringLiteral("<p><label for=\"t\">N</label> <input type=\"hidden\" id=\"t\"></p>\n"), {},
         "8:11: error: The \"for\" attribute of \"label\" must name a form control, but \"t\" is a hidden input.\n"},
        {"form naming no form", QStringLiteral("<p id=\"f\"><input name=\"q\" form=\"f\"></p>\n"), {},
         "8:27: error: The \"form\" attribute of \"input\" must name \"form\", but \"f\" is \"p\".\n"},
        {"list naming nothing", QStringLiteral("<p><input name=\"q\" list=\"l\"></p>\n"), {},
         "8:20: error: The \"list\" attribute of \"input\" names the id \"l\", which no element of this page has.\n"},
        {"headers naming a cell", QStringLiteral("<table><tr><td id=\"h\">a<td headers=\"h\">b</table>\n"), {},
         "8:28: error: The \"headers\" attribute of \"td\" must name \"th\", but \"h\" is \"td\".\n"},
        {"headers naming a header of another table",
         QStringLiteral("<table><tr><th id=\"h\">a</table>\n<table><tr><td headers=\"h\">b</table>\n"), {},
         "9:16: error: The \"headers\" attribute of \"td\" names \"h\", a \"th\" of another table.\n"},
        {"space in a quotation's source", QStringLiteral("<blockquote cite=\"a b.htm\"><p>q</p></blockquote>\n"), {},
         "8:13: error: Bad address \"a b.htm\" in the \"cite\" attribute of \"blockquote\": a space may not stand in it; "
         "write it as \"%20\".\n"},
        {"aria-describedby naming nothing", QStringLiteral("<p id=\"a\" aria-describedby=\"a b\">x</p>\n"), {},
         "8:11: warning: The \"aria-describedby\" attribute of \"p\" names the id \"b\", which no element of this page has.\n"},
        {"script charset other than UTF-8", QStringLiteral("<script src=\"https://example.org/a.js\" charset=\"iso-8859-1\"></script>\n"), {},
         "8:40: warning: The \"charset\" attribute of \"script\" is obsolete.\n8:40: error: Bad value \"iso-8859-1\" for "
         "the \"charset\" attribute of \"script\": it may only be \"utf-8\", and is better left out.\n"},
        {"script charset without src", QStringLiteral("<script charset=\"UTF-8\"></script>\n"), {},
         "8:9: warning: The \"charset\" attribute of \"script\" is obsolete.\n8:9: error: The \"charset\" attribute of "
         "\"script\" needs \"src\" beside it.\n"},
        {"usemap without hash", QStringLiteral("<p><img src=\"pics/logo.png\" alt=\"\" usemap=\"m\"></p>\n"), {},
         "8:36: error: Bad value \"m\" for the \"usemap\" attribute of \"img\": it is \"#\" and the name of a \"map\".\n"},
        {"usemap naming no map", QStringLiteral("<p><img src=\"pics/logo.png\" alt=\"\" usemap=\"#m\"></p>\n"), {},
         "8:36: error: The \"usemap\" attribute of \"img\" names the map \"m\", but no \"map\" of this page has that name.\n"},
    };
    // The case name labels a failing case, since every case shares one test.
    for (const OneFinding& one : cases)
        EXPECT_EQ(shown(check(cleanPage(one.body, one.head))), one.expected) << one.name;
    // What the standard allows gives nothing: registered link types, the legacy "shortcut icon",
    // MIME types with parameters, script kinds that are no MIME type, escapes, scripts in
    // addresses, ids named before they stand and ids in SVG.
    EXPECT_EQ(shown(check(cleanPage(
                  QStringLiteral(
                      "<form id=\"f\"></form>\n<p><label for=\"q\">Q</label> <input id=\"q\" form=\"f\" list=\"l\" "
                      "aria-labelledby=\"t\" aria-describedby=\"s\">\n<datalist id=\"l\"></datalist>"
                      "<svg><title id=\"s\">s</title></svg></p>\n"
                      "<table><tr><th id=\"t\">a<td headers=\"t\">b</table>\n"
                      "<p><a href=\"https://example.org/a%20b?x=1&amp;y=2#top\" rel=\"noopener noreferrer nofollow ugc me\">a</a>"
                      " <a href=\"mailto:a@b.org?subject=Hi%20there\">m</a> <a href=\"javascript:alert(1 + 2)\">j</a> <a href=\"javascript:void(0)\">j</a> <a href=\"http://[::1]:8080/x\">v6</a>"
                      " <a href=\"\">e</a> <a href=\" other.htm \">o</a></p>\n"
                      "<p><img src=\"pics/logo.png\" alt=\"\" usemap=\"#m\"><map name=\"m\"></map></p>\n"
                      "<video controls><source src=\"v.webm\" type='video/webm; codecs=\"vp8, vorbis\"'></video>\n"
                      "<script type=\"module\"></script><script type=\"text/javascript\"></script><script type=\"\"></script>\n"),
                  QStringLiteral("<link rel=\"shortcut icon\" href=\"pics/logo.png\">\n<link rel=\"apple-touch-icon\" "
                                 "href=\"pics/logo.png\">\n<link rel=\"alternate\" type=\"text/html; charset=utf-8\" "
                                 "href=\"other.htm\">\n<style type=\"TEXT/CSS\"></style>\n<meta http-equiv=\"refresh\" "
                                 "content=\"30;  Url=other.htm\">\n<meta http-equiv=\"x-ua-compatible\" content=\"ie=Edge\">\n")))),
              "");
}

// A page that declares a DTD is validated against it, and only by it: what the Strict DTD lacks
// its Transitional sibling allows, and XHTML is read as XML.
TEST_F(PageCheckTest, EachDeclaredDocumentTypeJudgesByItsOwnDtd)
{
    const auto page = [](const char* publicId, const char* systemId, const QString& body) {
        return QStringLiteral("<!DOCTYPE HTML PUBLIC \"%1\"\n  \"%2\">\n<HTML>\n<HEAD>\n<META http-equiv=\"Content-Type\" "
                              "content=\"text/html; charset=utf-8\">\n<TITLE>A page</TITLE>\n</HEAD>\n<BODY>\n%3</BODY>\n</HTML>\n")
            .arg(QLatin1String(publicId), QLatin1String(systemId), body);
    };
    // CENTER, FONT, color and align exist only in the Transitional DTD, so the same markup gives
    // four errors under Strict and none under Transitional.
    const QString old = QStringLiteral("<CENTER><FONT color=\"red\">x</FONT></CENTER>\n<P align=\"left\">y\n");
    EXPECT_EQ(shown(check(page("-//W3C//DTD HTML 4.01//EN", "http://www.w3.org/TR/html4/strict.dtd", old))),
              "9:1: error: element \"CENTER\" undefined\n9:9: error: element \"FONT\" undefined\n"
              "9:15: error: there is no attribute \"COLOR\"\n10:4: error: there is no attribute \"ALIGN\"\n");
    EXPECT_EQ(shown(check(page("-//W3C//DTD HTML 4.01 Transitional//EN", "http://www.w3.org/TR/html4/loose.dtd", old))), "");
    // B left open when P closes (9:8), an LI end tag after UL has closed it (10:15) and an IMG
    // without ALT: each is judged by the DTD's rules.
    EXPECT_EQ(shown(check(page("-//W3C//DTD HTML 4.01//EN", "http://www.w3.org/TR/html4/strict.dtd",
                               QStringLiteral("<P><B>x</P>\n<UL><LI>a</UL></LI>\n<P><IMG src=\"pics/logo.png\"></P>\n")))),
              "9:8: error: end tag for \"B\" omitted, but its declaration does not permit this\n"
              "10:15: error: end tag for element \"LI\" which is not open\n"
              "11:4: error: required attribute \"ALT\" not specified\n");
    // The HTML standard's rules do not apply: no lang, no doctype of its own, upper-case names.
    const QString xhtml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
                                         "Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
                                         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>x</title></head>\n<body>\n%1</body></html>\n");
    EXPECT_EQ(shown(check(xhtml.arg(QStringLiteral("<p>a<br />b</p>\n")))), "");
    // Read as XML, "<br>" needs its end tag, reported at column 9 just after it, and the
    // upper-case "P" is an undefined element.
    EXPECT_EQ(shown(check(xhtml.arg(QStringLiteral("<p>a<br>b</p>\n<P>c</P>\n")))),
              "5:9: error: end tag for \"br\" omitted, but OMITTAG NO was specified\n6:1: error: element \"P\" undefined\n");
}

// Nothing but the shipped DTDs is read: neither the system identifier a page names nor the
// entities it declares itself, be they files or addresses.
TEST_F(PageCheckTest, ADocumentTypeNeverReadsWhatThePageNames)
{
    // Any fetch of the named DTD or external entity would show up as a connection to this local
    // server.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    // A local file named by a SYSTEM entity; its content must never appear in the check.
    put(dir.filePath(QStringLiteral("secret.txt")), "<P>secret</P>");
    const QString page = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"%1strict.dtd\" [\n"
                                        "<!ENTITY secret SYSTEM \"%2\">\n<!ENTITY % far SYSTEM \"%1far.ent\"> %far;\n]>\n"
                                        "<HTML><HEAD><TITLE>x</TITLE></HEAD><BODY>\n&secret;\n</BODY></HTML>\n")
                             .arg(address, dir.filePath(QStringLiteral("secret.txt")));
    const QList<Finding> findings = check(page);
    ASSERT_FALSE(findings.isEmpty());
    // The internal subset is skipped with a warning, and it is the first finding.
    EXPECT_EQ(shown({findings.first()}),
              "1:87: warning: The declarations inside the document type declaration are not read: the page is checked "
              "against the DTD as it is published.\n");
    EXPECT_TRUE(shown(findings).find("6:2: error: general entity \"secret\" not defined and no default entity") != std::string::npos)
        << shown(findings);
    // A document type no shipped catalog knows is judged by the HTML standard, its DTD not read.
    check(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//Someone//DTD Own//EN\" \"%1own.dtd\">\n<p>x\n").arg(address));
    // Lets the server register a connection that check might have opened, then waits 100 ms more
    // for a late one.
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_FALSE(server.waitForNewConnection(100));
}

// A hostile page ends in time: its markup is judged only as far as it nests no deeper than
// browsers build pages, and no tag holds more attributes than pages have.
TEST_F(PageCheckTest, MarkupPastTheLimitsIsNotJudged)
{
    const std::string cut = "error: Here elements nest more than 512 deep, or a tag holds more than 1000 attributes: the "
                            "markup is not checked past this point.\n";
    // 600 nested divs then a center; the center lies past the limit, so its obsolete-element error
    // must not appear.
    QString deep = cleanPage(QStringLiteral("<p>") + QStringLiteral("<div>").repeated(600) + QStringLiteral("<center>x"));
    // The p is closed explicitly, so the first div starts at column 8 and each further div takes 5
    // columns.
    deep.replace(QStringLiteral("<p><div>"), QStringLiteral("<p></p><div>"));
    const QList<Finding> findings = check(deep);
    ASSERT_FALSE(findings.isEmpty());
    // 8 + 512 * 5 = 2568 is where the 513th div begins; the cut finding stands there and is the
    // last finding.
    EXPECT_EQ(shown({findings.last()}), "8:" + std::to_string(8 + 512 * 5) + ": " + cut);
    // Closed elements, void ones and those a parser closes itself count for nothing.
    EXPECT_EQ(shown(check(cleanPage(QStringLiteral("<div></div><br><p>a<li>b<td>c").repeated(600) + u'\n'))).find("Here elements"),
              std::string::npos);
    QString attributes;
    for (int i = 0; i < 1001; ++i)
        attributes += QStringLiteral(" data-a%1=\"%1\"").arg(i);
    EXPECT_EQ(shown(check(cleanPage(QStringLiteral("<p>x</p>\n<p%1>y</p>\n").arg(attributes)))), "9:1: " + cut);
}

TEST_F(PageCheckTest, AddressesElsewhereAndTheFilesThereAreLeftAlone)
{
    // Remote, mail, protocol-relative and data addresses are not looked up. Nor are a folder
    // address and "pics/logo%2Epng", whose %2E decodes to "." and names the existing file.
    EXPECT_EQ(shown(check(cleanPage(QStringLiteral(
                  "<p><a href=\"https://example.org/x.htm#y\">w</a> <a href=\"mailto:a@b.c\">m</a> <a href=\"//cdn/x\">c</a>"
                  " <img src=\"data:image/png;base64,AAAA\" alt=\"\"> <a href=\"pics/\">f</a> <a href=\"pics/logo%2Epng\">p</a>"
                  "</p>\n")))),
              "");
}

TEST_F(PageCheckTest, ABaseElementMovesWhereNamesAreTakenFrom)
{
    // The second img's address begins at column 42: "<p>" and the first img fill columns 1 to 30,
    // a blank 31, and `<img src="` 32 to 41.
    const QString body = QStringLiteral("<p><img src=\"logo.png\" alt=\"\"> <img src=\"none.png\" alt=\"\"></p>\n");
    EXPECT_EQ(shown(check(cleanPage(body, QStringLiteral("<base href=\"pics/\">\n")))), "9:42: error: file not found: none.png\n");
    // A remote base leaves both names unchecked.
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
    // Each case states the encoding the page was read with, the encoding the check compares
    // against the declaration.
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
    // The failed list holds an absolute path, an address twice and a font the page never names.
    // The font goes first at 1:1, the path is shown as the page writes it (8:14), and the repeated
    // address gives one finding (9:11, after `<img src="`).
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
                         QString::fromUcs4(U"\U0010FE41", 1) + QStringLiteral("x</div></p>\n</body></html>\n");
    const QList<Finding> findings = check(page, {QStringLiteral("windows-1252")});
    EXPECT_EQ(shown(findings), "7:8: error: Stray end tag \"div\": no \"div\" element is open.\n");
    ASSERT_EQ(findings.size(), 1);
    // offset is an index into the QString, the unit the editor jumps to.
    EXPECT_EQ(findings[0].offset, page.indexOf(QStringLiteral("</div>")));
}

TEST_F(PageCheckTest, ATagThatNeverEndsAndEmptyTextsAreChecked)
{
    // An empty text still gets the head's rules, reported at 1:1, the only position there is.
    EXPECT_EQ(shown(check(QString())), "1:1: error: \"head\" lacks \"title\".\n");
    const QList<Finding> findings = check(QStringLiteral("<p id=\"x\" style=\"url(") + QChar(0) + QStringLiteral("<img src="));
    ASSERT_FALSE(findings.isEmpty());
    for (const Finding& finding : findings)
        EXPECT_EQ(finding.line, 1);
}

}  // namespace
