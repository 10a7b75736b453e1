/*
 * Checks how the main window reads pages in many encodings and line-end styles, shows them in the
 * code box and the web pane, and writes them back. The Encodings fixture replaces the file dialog
 * with a queue of paths, and the message box with a responder that records each message and
 * returns the current answer. It then shows the window and starts a New page. Each test writes
 * bytes with put, opens them through that queue and edits them with real key events. After saving,
 * it compares the file on disk, the box text and what scripts read in the pane. The fixture never
 * clears messages, so a test that expects none fails on any message left from an earlier step.
 */
#include "browserpane.h"
#include "codebox.h"
#include "filedialog.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "messagebox.h"
#include "pagefile.h"
#include "pagescript.h"
#include "pagetexts.h"
#include "programfolder.h"
#include "rawbytes.h"
#include "testfiles.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringEncoder>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QXmlStreamReader>

#include <deque>

namespace {

// The main window, shown and active after New, with a folder of pages of its own; the person in
// front of it chooses the files named in answers and gives the answer set for every question.
class Encodings : public testing::Test {
protected:
    // Both hooks are set before the window is shown, so every dialog and message in a test goes
    // through answers and messages.
    void SetUp() override
    {
        // Each file dialog takes the oldest queued path; with the queue empty the test fails and
        // the dialog gets nullopt, as if it were cancelled.
        form.CDBAll->setChooser([this](const FileDialog::Request&) -> std::optional<QString> {
            if (answers.empty()) {
                ADD_FAILURE() << "a file dialog nobody expected";
                return std::nullopt;
            }
            const QString answer = answers.front();
            answers.pop_front();
            return answer;
        });
        // Every message is kept for the test to inspect and gets the same answer, which tests
        // change before a step that raises a question.
        form.MsgBox->setResponder([this](const MessageBox::Message& message) {
            messages.push_back(message);
            return answer;
        });
        form.show();
        // Keys are sent to the window handle, so the window must be active before any test presses
        // them.
        ASSERT_TRUE(windowActive(&form));
        form.CmdNew->click();
    }

    QString page(const QString& name) const { return pages.filePath(name); }
    // The copy the pane shows before a save, kept in the program folder rather than beside the
    // page.
    QString preview() const { return PageFile::previewCopyPath(folder.path()); }

    // Opens the page through the dialog, and waits until the pane takes up its preview copy.
    void open(const QString& path)
    {
        answers.push_back(path);
        form.CmdOpen->click();
        // EXPECT rather than ASSERT: a page that never reaches the pane is reported, but the case
        // still goes on to its byte checks.
        EXPECT_TRUE(showsSoon(preview()));
    }

    bool showsSoon(const QString& path)
    {
        // Polls for up to 10 seconds; true only once the pane's URL is exactly that file, so the
        // preview copy and the saved page count as different places.
        return waitFor([&] { return form.Wbrtest->url() == QUrl::fromLocalFile(path); }, 10000);
    }

    // Keys pressed as the window system delivers them, to the code box, which has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Focus comes first, because keyClick on the window handle goes to whichever widget holds
        // the focus.
        form.Txthtml->setFocus();
        QTest::keyClick(form.windowHandle(), key, modifiers);
    }

    // Types the characters one key each, as a keyboard or an input method delivers them.
    void type(const QString& text)
    {
        form.Txthtml->setFocus();
        // toUcs4 splits the text by code point, so a character outside the BMP such as the emoji
        // goes out as one event carrying both of its UTF-16 units, never as two lone surrogates.
        for (const char32_t character : text.toUcs4()) {
            const QString typed = QString::fromUcs4(&character, 1);
            // Only the text travels with the event; Key_unknown names no key the box could act on.
            QTest::sendKeyEvent(QTest::Click, form.windowHandle(), Qt::Key_unknown, typed, Qt::NoModifier);
        }
    }

    // Selects the first place in the code box where the text stands, as a search would.
    void select(const QString& text)
    {
        // Fails at once if the text is not in the box, since the typing that follows would
        // otherwise land somewhere else.
        ASSERT_TRUE(form.Txthtml->findFirst(text, false, true, false, false, true, 0, 0)) << text.toStdString();
    }

    // Waits until the pane has loaded a page of this title, and gives a script's value in it.
    QVariant inPane(const QString& title, const QString& script)
    {
        QWebEnginePage* shown = form.Wbrtest->page();
        // The title must match as well as readyState, so the script does not run against the page
        // loaded before, which can still be complete while the new one starts.
        const QString loaded = QStringLiteral("document.title == '%1' && document.readyState == 'complete'").arg(title);
        if (!waitUntil(shown, loaded, 30000)) {
            ADD_FAILURE() << "the pane did not show " << title.toStdString();
            // An empty QVariant, whose toString is empty, so the comparison that follows fails
            // too.
            return {};
        }
        return evaluate(shown, script);
    }

    // Declaration order is construction order: folder must exist before form, which takes its
    // path.
    ProgramFolder folder;
    QTemporaryDir pages;
    Form1 form{folder.path(), testProfile()};
    std::deque<QString> answers;
    std::vector<MessageBox::Message> messages;
    // Ok unless a test changes it, and it keeps its value across cases until it is changed again.
    MessageBox::Answer answer = MessageBox::Answer::Ok;
};

// The values as the pane's JSON.stringify writes them.
QString json(const QJsonArray& values)
{
    // Compact output has no spaces, the same as JSON.stringify gives for an array of strings, so
    // the two compare as text.
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

QByteArray fixture(const QString& name)
{
    // Fixtures come from the Qt resources; callers assert that the bytes are not empty, which
    // catches a missing one.
    return contents(QStringLiteral(":/fixtures/pages/") + name);
}

// Whether iconv takes the file for UTF-8, as tools that check pages do.
bool iconvReadsAsUtf8(const QString& path)
{
    QProcess iconv;
    iconv.setStandardOutputFile(QProcess::nullDevice());
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("utf-8"), QStringLiteral("-t"),
                                          QStringLiteral("utf-8"), path});
    // iconv converting UTF-8 to UTF-8 exits non-zero on an invalid sequence; a failed start or a
    // crash also counts as not UTF-8, and the output is thrown away.
    return iconv.waitForFinished() && iconv.exitStatus() == QProcess::NormalExit && iconv.exitCode() == 0;
}

// A UTF-8 page of exactly 50000 bytes, most of its characters beyond ASCII, ending with CR LF.
QByteArray pageAtTheLimit()
{
    QByteArray bytes = "<meta charset=\"utf-8\"><title>at-the-limit</title><p id=\"s\">zażółć</p>\r\n";
    // Each added line is 36 bytes in UTF-8, so the loop stops with between 5 and 40 bytes left
    // below the limit, never past it.
    while (bytes.size() + 40 < PageFile::sizeLimit)
        bytes += QString::fromUtf8("<p>gęślą jaźń 中文 😀</p>\r\n").toUtf8();
    // Spaces fill all but the last two of those bytes, between 3 and 38 of them, and CR LF then
    // brings the total to exactly sizeLimit.
    bytes += QByteArray(PageFile::sizeLimit - 2 - bytes.size(), ' ') + "\r\n";
    return bytes;
}

}  // namespace

// For each encoding, opening must give no message, show readable text in the box and copy the file
// unchanged to the preview. The pane must name the same encoding and text, and a save with no edit
// must write the same bytes back.
TEST_F(Encodings, EveryPageOpensAsThePaneShowsItAndIsSavedUntouchedByteForByte)
{
    struct Case {
        const char* file;
        const char* encoding;  // as the pane names it
        const char* sample;    // the text of the paragraph "s"
        // Left empty for fixtures read from the resources; only the generated page fills it.
        QByteArray bytes = {};
    };
    const Case cases[] = {
        {"utf8-declared.htm", "UTF-8", "Café zażółć 中文 😀"},
        {"utf8-bom.htm", "UTF-8", "Café zażółć 中文 😀"},
        {"utf8-undeclared.htm", "UTF-8", "Café zażółć 中文 😀"},
        {"utf8-invalid-bytes.htm", "UTF-8", "Café"},
        {"utf16le-bom.htm", "UTF-16LE", "Café zażółć 中文 😀"},
        {"utf16be-bom.htm", "UTF-16BE", "Café zażółć 中文 😀"},
        {"windows-1252-mixed.htm", "windows-1252", "Café € “quoted”"},
        {"latin1-declared.htm", "windows-1252", "Café € “quoted”"},
        {"iso-8859-2.htm", "ISO-8859-2", "zażółć gęślą jaźń"},
        {"windows-1250.htm", "windows-1250", "zażółć gęślą jaźń"},
        {"windows-1251.htm", "windows-1251", "Привет, мир"},
        {"koi8-r.htm", "KOI8-R", "Привет, мир"},
        {"iso-8859-15.htm", "ISO-8859-15", "€ œ Š ž"},
        {"shift_jis.htm", "Shift_JIS", "日本語のテキスト"},
        {"euc-jp.htm", "EUC-JP", "日本語のテキスト"},
        {"gb18030.htm", "GB18030", "中文 𠀀 €"},
        {"gbk.htm", "GBK", "简体中文"},
        {"big5.htm", "Big5", "繁體中文"},
        {"euc-kr.htm", "EUC-KR", "한국어 텍스트"},
        // A page read from disk gets no line end it did not have.
        {"no-final-line-end.htm", "windows-1252", "Café"},
        {"at-the-limit.htm", "UTF-8", "zażółć", pageAtTheLimit()},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.file);
        SCOPED_TRACE(c.file);
        const QByteArray bytes = c.bytes.isEmpty() ? fixture(name) : c.bytes;
        ASSERT_FALSE(bytes.isEmpty());
        put(page(name), bytes);
        open(page(name));
        // messages.front() is only streamed when the assertion fails, that is when messages is not
        // empty.
        ASSERT_TRUE(messages.empty()) << messages.front().text.toStdString();

        // The box, the preview copy and the pane all hold the page as it is.
        const QString sample = QString::fromUtf8(c.sample);
        // The sample is matched between the paragraph's id and its closing tag, so a wrong decode
        // or a stray character beside it fails the check.
        EXPECT_TRUE(form.Txthtml->wholeText().contains(QStringLiteral("\"s\">") + sample + QStringLiteral("</")));
        // The preview copy holds the file's own bytes, not a re-encoding of the box text.
        EXPECT_EQ(contents(preview()), bytes);
        // inPane waits for a title equal to the file's base name before it reads the paragraph.
        const QVariant seen = inPane(QFileInfo(name).completeBaseName(),
                                     QStringLiteral("JSON.stringify([document.characterSet, "
                                                    "document.getElementById('s').textContent])"));
        EXPECT_EQ(seen.toString(), json({QString::fromLatin1(c.encoding), sample}));

        // A save with no edit must rewrite the original bytes as they were, whether the page has a
        // BOM, invalid bytes or no final line end.
        form.CmdSave->click();
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(contents(page(name)), bytes);
    }
}

// In a UTF-8 page, each byte UTF-8 cannot decode shows in the box as a character of its own.
// Deleting one of them removes only that byte from the saved file.
TEST_F(Encodings, BytesThePagesEncodingDoesNotReadShowAsWhatTheyAreAndStay)
{
    put(page("stray.htm"), fixture("utf8-invalid-bytes.htm"));
    open(page("stray.htm"));
    // raw gives the character the box shows for an undecodable byte, so the expected paragraph is
    // built from the byte values in the fixture.
    const auto raw = [](unsigned char byte) { return RawBytes::character(byte); };
    EXPECT_TRUE(form.Txthtml->wholeText().contains(QStringLiteral("<p>") + raw(0xC3) + u' ' + raw(0xE9) + u' ' +
                                                   raw(0xED) + raw(0xA0) + raw(0x80) + u' ' + raw(0xFF) + raw(0xFE) +
                                                   QStringLiteral("</p>")));
    // A stray byte is deleted as one character, and nothing else with it.
    select(raw(0xC3));
    press(Qt::Key_Backspace);
    form.CmdSave->click();
    QByteArray expected = fixture("utf8-invalid-bytes.htm");
    // Only the first stray byte goes; the space and the bytes after it are saved as they were.
    expected.replace("\xC3 \xE9", " \xE9");
    EXPECT_EQ(contents(page("stray.htm")), expected);
}

// Characters typed into markup, an attribute, a script string and a CSS string are saved in a form
// that each page's encoding and each place allow. In the pane, all four show as typed.
TEST_F(Encodings, TypedCharactersAreSavedAsTheirPlaceNeedsThemAndShowInThePane)
{
    const QString typed = QString::fromUtf8("éł中😀");
    struct Case {
        const char* meta;
        QByteArray markup;
        QByteArray script;
        QByteArray styleSheet;
        const char* question;  // what the question says of the first character, if one is asked
    };
    const Case cases[] = {
        {"<meta charset=\"utf-8\">", typed.toUtf8(), typed.toUtf8(), typed.toUtf8(), nullptr},
        {"", "\xE9&#322;&#20013;&#128512;", "\xE9\\u0142\\u4E2D\\uD83D\\uDE00", "\xE9\\000142 \\004E2D \\01F600 ",
         "\"ł\" on line 2"},
        {"<meta charset=\"iso-8859-2\">", "\xE9\xB3&#20013;&#128512;", "\xE9\xB3\\u4E2D\\uD83D\\uDE00",
         "\xE9\xB3\\004E2D \\01F600 ", "\"中\" on line 2"},
    };
    // The @ markers mark where typing goes; the same template with the expected forms put in gives
    // the bytes the save must write.
    const QByteArray page = "<html><head>@META<title>typed</title>\r\n"
                            "<style>#css::after { content: \"@STYLE\"; }</style></head>\r\n"
                            "<body><p id=\"m\" title=\"@TITLE\">@MARKUP</p><p id=\"js\"></p><p id=\"css\"></p>\r\n"
                            "<script>document.getElementById(\"js\").textContent = \"@SCRIPT\";</script>\r\n"
                            "</body></html>\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meta);
        messages.clear();
        const QString path = this->page(QStringLiteral("typed.htm"));
        put(path, QByteArray(page).replace("@META", c.meta));
        open(path);
        for (const char* marker : {"@STYLE", "@TITLE", "@MARKUP", "@SCRIPT"}) {
            select(QString::fromLatin1(marker));
            type(typed);
        }

        // Ok keeps the page's encoding and writes escapes, instead of the Save as UTF-8
        // alternative.
        answer = MessageBox::Answer::Ok;
        form.Cmdviewsave->click();

        if (c.question) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(c.question))) << messages[0].text.toStdString();
            EXPECT_EQ(messages[0].alternative, QStringLiteral("Save as UTF-8"));
        } else {
            EXPECT_TRUE(messages.empty());
            // With no question asked, the declared UTF-8 page must be written as valid UTF-8.
            EXPECT_TRUE(iconvReadsAsUtf8(path));
        }
        // The attribute takes the same forms as the markup.
        const QByteArray saved = QByteArray(page)
                                     .replace("@META", c.meta)
                                     .replace("@STYLE", c.styleSheet)
                                     .replace("@TITLE", c.markup)
                                     .replace("@MARKUP", c.markup)
                                     .replace("@SCRIPT", c.script);
        EXPECT_EQ(contents(path), saved);
        ASSERT_TRUE(showsSoon(path));
        // A CSS content value is read back with its quotes, hence quoted below.
        const QVariant seen = inPane(QStringLiteral("typed"), QStringLiteral(R"(JSON.stringify([
            document.getElementById('m').textContent, document.getElementById('m').title,
            document.getElementById('js').textContent,
            getComputedStyle(document.getElementById('css'), '::after').content]))"));
        const QString quoted = QStringLiteral("\"") + typed + QStringLiteral("\"");
        EXPECT_EQ(seen.toString(), json({typed, typed, typed, quoted}));
        // View and Save leaves the pane on the saved file, not on the preview copy.
        EXPECT_EQ(form.Wbrtest->url(), QUrl::fromLocalFile(path));
    }
}

// Choosing Save as UTF-8 converts every byte of the page, not only the typed text, and rewrites or
// adds the charset declaration.
TEST_F(Encodings, SavingAsUtf8DeclaresItAndWritesTheWholePageSo)
{
    struct Case {
        const char* what;
        QByteArray page;
        QByteArray saved;
    };
    const QByteArray typed = QString::fromUtf8("中").toUtf8();
    // A declared page has its charset value changed in place; an undeclared one gets a META
    // inserted on a line of its own after the first line, using the page's CR LF.
    const Case cases[] = {
        {"a declared page", "<html><head><meta charset=\"iso-8859-2\"><title>utf8</title></head>\n<p>\xB3@</p>\n",
         "<html><head><meta charset=\"utf-8\"><title>utf8</title></head>\n<p>\xC5\x82" + typed + "</p>\n"},
        {"an undeclared page", "<HTML>\r\n<TITLE>utf8</TITLE>\r\n<P>caf\xE9@</P>\r\n</HTML>",
         "<HTML>\r\n<meta charset=\"utf-8\">\r\n<TITLE>utf8</TITLE>\r\n<P>caf\xC3\xA9" + typed + "</P>\r\n</HTML>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        put(page("utf8.htm"), c.page);
        open(page("utf8.htm"));
        select(QStringLiteral("@"));
        type(QString::fromUtf8("中"));

        // The alternative button is Save as UTF-8.
        answer = MessageBox::Answer::Alternative;
        form.Cmdviewsave->click();

        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(contents(page("utf8.htm")), c.saved);
        EXPECT_TRUE(iconvReadsAsUtf8(page("utf8.htm")));
        // The box holds what the file holds, and the page is UTF-8 from now on.
        EXPECT_EQ(form.Txthtml->wholeText().toUtf8(), c.saved);
        ASSERT_TRUE(showsSoon(page("utf8.htm")));
        EXPECT_EQ(inPane(QStringLiteral("utf8"), QStringLiteral("document.characterSet")).toString(),
                  QStringLiteral("UTF-8"));
        // A second plain Save raises no new message and leaves the bytes as they are.
        form.CmdSave->click();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(contents(page("utf8.htm")), c.saved);
    }
}

// Return inserts the line end that ends the page's first line, or CR LF when there is none. A new
// page is saved with CR LF, including a final one.
TEST_F(Encodings, EnterTypesTheLineEndThePageAlreadyUses)
{
    struct Case {
        const char* what;
        QByteArray page;  // empty for New
        QByteArray saved;
    };
    // Column 6 on the first line comes after "<P>one"; each saved page shows which line end Return
    // put there, with the other line ends in the file left as they were.
    const Case cases[] = {
        {"LF", "<P>one\n<P>two\r\n", "<P>one\n\n<P>two\r\n"},
        {"CR", "<P>one\r<P>two\n", "<P>one\r\r<P>two\n"},
        {"CR LF", "<P>one\r\n<P>two\n", "<P>one\r\n\r\n<P>two\n"},
        {"no line end", "<P>one", "<P>one\r\n"},
        {"a new page", "", PageTexts::newPage().toLatin1().insert(6, "\r\n") + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.page.isEmpty()) {
            form.CmdNew->click();
            // A new page has no file yet, so Save opens the dialog, which takes this path.
            answers.push_back(page("enter.htm"));
        } else {
            put(page("enter.htm"), c.page);
            open(page("enter.htm"));
        }
        form.Txthtml->setCursorPosition(0, 6);
        press(Qt::Key_Return);
        form.CmdSave->click();
        EXPECT_EQ(contents(page("enter.htm")), c.saved);
    }
    // The new page is saved over the page of the case before, which is agreed to.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].asksYesOrNo);
    EXPECT_TRUE(messages[0].text.endsWith(" already exists.\n\nDo you want to replace it?"));
}

TEST_F(Encodings, TheTableAndScriptWindowsWriteThePagesLineEnd)
{
    // The text the dialogs insert must follow whichever line end the page uses, for each of the
    // three styles.
    for (const char* lineEnd : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(QByteArray(lineEnd).toHex().toStdString());
        const QByteArray first = QByteArray("<P>one") + lineEnd;
        const QByteArray second = QByteArray("<P>two") + lineEnd;
        put(page("windows.htm"), first + second);
        open(page("windows.htm"));
        // The start of the second line, so both insertions land between the two original lines.
        form.Txthtml->setCursorPosition(1, 0);

        form.CmdTable->click();
        ASSERT_TRUE(windowActive(form.TableDialog));
        form.TableDialog->cndtrtag->click();
        form.TableDialog->txttable->setFocus();
        QTest::keyClick(form.TableDialog->windowHandle(), Qt::Key_Return);
        const QString table = form.TableDialog->txttable->wholeText();
        form.TableDialog->Cmdadd->click();
        form.CmdScript->click();
        ASSERT_TRUE(windowActive(form.ScriptDialog));
        const QString script = form.ScriptDialog->TxtScript->wholeText();
        form.ScriptDialog->Cmdadd->click();
        form.CmdSave->click();

        // The dialogs' texts with CR LF changed to the page's line end are what the saved file
        // must hold between the two original lines.
        const QByteArray inserted = (table + script).toLatin1().replace("\r\n", lineEnd);
        EXPECT_EQ(contents(page("windows.htm")), first + inserted + second);
    }
    // Checked once after all three styles, so no message may appear in any of them.
    EXPECT_TRUE(messages.empty());
}

// Editing the charset declaration changes the encoding used for both the preview copy and the
// save. No question is asked, since the typed character fits each target encoding.
TEST_F(Encodings, APageIsWrittenInTheEncodingItsDeclarationNowNames)
{
    struct Case {
        const char* what;
        QByteArray page;
        const char* declared;  // what the person types over in the page
        const char* declares;
        QByteArray saved;
        bool utf8;
    };
    // The undeclared case has no charset value to replace, so its whole <HTML> tag is typed over
    // with one followed by a META.
    const Case cases[] = {
        {"a windows-1252 page now declaring UTF-8",
         "<html><head><meta charset=\"windows-1252\"><title>declared</title></head>\r\n<p id=\"p\">caf\xE9 @</p>\r\n",
         "windows-1252", "utf-8",
         "<html><head><meta charset=\"utf-8\"><title>declared</title></head>\r\n<p id=\"p\">caf\xC3\xA9 \xC5\x82</p>\r\n",
         true},
        {"an undeclared page now declaring UTF-8", "<HTML>\r\n<TITLE>declared</TITLE>\r\n<P ID=\"p\">caf\xE9 @</P>",
         "<HTML>", "<HTML><META CHARSET=UTF-8>",
         "<HTML><META CHARSET=UTF-8>\r\n<TITLE>declared</TITLE>\r\n<P ID=\"p\">caf\xC3\xA9 \xC5\x82</P>", true},
        {"a UTF-8 page now declaring ISO-8859-2",
         "<meta charset=\"utf-8\"><title>declared</title>\n<p id=\"p\">caf\xC3\xA9 @</p>\n", "utf-8", "iso-8859-2",
         "<meta charset=\"iso-8859-2\"><title>declared</title>\n<p id=\"p\">caf\xE9 \xB3</p>\n", false},
    };
    const QString shown = QString::fromUtf8("café ł");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(page("declared.htm"), c.page);
        open(page("declared.htm"));
        select(QString::fromLatin1(c.declared));
        type(QString::fromLatin1(c.declares));
        select(QStringLiteral("@"));
        type(QString::fromUtf8("ł"));

        // The preview copy is read as the page now declares, as the saved page will be.
        form.cmdviewnosave->click();
        // Waits up to 30 seconds; the paragraph may not exist yet while the preview loads, hence
        // the guard on getElementById.
        EXPECT_TRUE(waitUntil(form.Wbrtest->page(),
                              QStringLiteral("document.getElementById('p') && "
                                             "document.getElementById('p').textContent == '%1'")
                                  .arg(shown),
                              30000));
        form.Cmdviewsave->click();

        EXPECT_EQ(contents(page("declared.htm")), c.saved);
        // Only the pages now declaring UTF-8 pass iconv; the ISO-8859-2 page holds single bytes
        // that are not valid UTF-8.
        EXPECT_EQ(iconvReadsAsUtf8(page("declared.htm")), c.utf8);
        ASSERT_TRUE(showsSoon(page("declared.htm")));
        EXPECT_EQ(inPane(QStringLiteral("declared"), QStringLiteral("document.getElementById('p').textContent"))
                      .toString(),
                  shown);
        // Saved again, the page stays in its new encoding.
        form.CmdSave->click();
        EXPECT_EQ(contents(page("declared.htm")), c.saved);
    }
    EXPECT_TRUE(messages.empty());
}

// Undo works inside one document, but it stops at the point where a page was opened or made new,
// or where the table window reset its box.
TEST_F(Encodings, UndoNeverBringsAnotherDocumentBack)
{
    put(page("first.htm"), "<P>first page\r\n");
    put(page("second.htm"), "<P>second page\r\n");
    open(page("first.htm"));
    form.Txthtml->setCursorPosition(0, 3);
    type(QStringLiteral("typed "));
    // One Ctrl+Z removes the whole typed word, as the check after it shows.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<P>first page\r\n")) << "undo works within a document";
    type(QStringLiteral("again "));

    // The typing is not saved.
    answer = MessageBox::Answer::Alternative;
    // Only the save question is answered with the alternative, and answer goes back to Ok at once.
    open(page("second.htm"));
    answer = MessageBox::Answer::Ok;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].asksToSave);
    messages.clear();
    // Three undos, more than the typing could need, still leave the second page as it was opened.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Txthtml->wholeText(), QStringLiteral("<P>second page\r\n"));
    // Ctrl+S with nothing changed writes the second page unchanged, and the first page never
    // received its typing.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(contents(page("second.htm")), QByteArray("<P>second page\r\n"));
    EXPECT_EQ(contents(page("first.htm")), QByteArray("<P>first page\r\n"));

    form.CmdNew->click();
    // Undo after New must not bring the second page back.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Txthtml->wholeText(), PageTexts::newPage());

    // The table window's box starts afresh each time it is shown with its skeleton.
    form.CmdTable->click();
    form.TableDialog->txttable->insertAtCaret(QStringLiteral("<TR>typed</TR>"));
    form.TableDialog->CmdCancel->click();
    form.CmdTable->click();
    ASSERT_TRUE(windowActive(form.TableDialog));
    form.TableDialog->txttable->setFocus();
    QTest::keyClick(form.TableDialog->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.TableDialog->txttable->wholeText(), PageTexts::tableSkeleton());
    EXPECT_TRUE(messages.empty());
}

TEST_F(Encodings, APageSavedPastTheSizeLimitIsSavedWholeAndSaysSo)
{
    // sizeLimit minus 12 letters plus CR LF is 10 bytes under the limit. The 20 typed characters
    // make it 50010 bytes, 10 over, which the message quotes against at most 50000.
    QByteArray bytes(PageFile::sizeLimit - 12, 'a');
    bytes += "\r\n";
    put(page("long.htm"), bytes);
    open(page("long.htm"));
    form.Txthtml->setCursorPosition(0, 0);
    type(QStringLiteral("<P>twenty more bytes"));

    form.CmdSave->click();

    ASSERT_EQ(messages.size(), 1u);
    // The message only informs: the file is written whole, with no way to call the save off.
    EXPECT_FALSE(messages[0].offersCancel);
    const QString text = messages[0].text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(page("long.htm")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("50010 bytes"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("at most 50000 bytes"))) << text.toStdString();
    EXPECT_EQ(contents(page("long.htm")), "<P>twenty more bytes" + bytes);

    // The next Open refuses it, as it refuses any page over the limit.
    open(page("long.htm"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, QStringLiteral("The file is too large to open."));
}

// An undeclared page is read in the encoding its bytes are recognised as, and the box and the pane
// agree on it. For recognised pages, the sample typed again is saved in the same bytes the file
// already used.
TEST_F(Encodings, AnUndeclaredPageIsReadInTheEncodingItsBytesAreRecognisedInByTheBoxAndThePane)
{
    struct Case {
        const char* file;  // made with iconv from the sample
        const char* encoding;  // as the pane names it
        const char* sample;    // the text of the paragraph "s"
        bool sure = true;
    };
    const Case cases[] = {
        {"undeclared-shift_jis.htm", "Shift_JIS", "私たちの町の図書館は、駅から歩いて五分ほどの静かな通りにあります。"},
        {"undeclared-euc-jp.htm", "EUC-JP", "毎週土曜日の午前には、子どもたちのための読み聞かせの会が開かれます。"},
        {"undeclared-big5.htm", "Big5", "我們村子後面有一條小河，夏天的時候孩子們常常在河邊玩水。"},
        // GB2312 is read as GB18030, which holds it.
        {"undeclared-gb2312.htm", "GB18030", "我们村子后面有一条小河，夏天的时候孩子们常常在河边玩水。"},
        {"undeclared-euc-kr.htm", "EUC-KR", "우리 동네 시장은 아침 일찍부터 사람들로 붐빈다."},
        {"undeclared-koi8-r.htm", "KOI8-R", "Наша деревня стоит на берегу широкой реки."},
        {"undeclared-windows-1251.htm", "windows-1251", "Осенью начинаются дожди, и дороги становятся грязными."},
        {"undeclared-windows-1255.htm", "windows-1255", "בשכונה שלנו יש גן ציבורי קטן עם עצי זית ישנים."},
        {"undeclared-iso-8859-7.htm", "ISO-8859-7", "Το χωριό μας βρίσκεται πάνω σε έναν λόφο, κοντά στη θάλασσα."},
        {"undeclared-tis-620.htm", "windows-874", "หมู่บ้านของเราอยู่ใกล้แม่น้ำสายใหญ่"},
        // Too few bytes to tell: the detector guessed ISO-8859-3 and windows-1256 for these.
        {"undeclared-windows-1252-short.htm", "windows-1252", "Herr Müller", false},
        {"undeclared-euc-kr-short.htm", "windows-1252", "ÇÑ±¹", false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.file);
        SCOPED_TRACE(c.file);
        const QByteArray bytes = fixture(name);
        ASSERT_FALSE(bytes.isEmpty());
        put(page(name), bytes);
        open(page(name));

        const QString sample = QString::fromUtf8(c.sample);
        EXPECT_TRUE(form.Txthtml->wholeText().contains(QStringLiteral("\"s\">") + sample + QStringLiteral("</p>")));
        const QVariant seen = inPane(QFileInfo(name).completeBaseName(),
                                     QStringLiteral("JSON.stringify([document.characterSet, "
                                                    "document.getElementById('s').textContent])"));
        EXPECT_EQ(seen.toString(), json({QString::fromLatin1(c.encoding), sample}));

        // Typed again, the sample is written in the page's encoding, as the file holds it.
        const qsizetype start = bytes.indexOf("\"s\">") + 4;
        const QByteArray sampleBytes = bytes.sliced(start, bytes.indexOf("</p>") - start);
        QByteArray expected = bytes;
        // For unsure pages nothing is typed, and the save must leave the file exactly as it was.
        if (c.sure) {
            select(QStringLiteral("</p>"));
            type(sample + QStringLiteral("</p>"));
            // Typing over the selected closing tag with the sample and the tag puts the sample in
            // once more.
            expected.replace("</p>", sampleBytes + "</p>");
        }
        form.CmdSave->click();
        // messages is never cleared in this loop, so a message in any earlier case fails this one
        // too.
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
        EXPECT_EQ(contents(page(name)), expected);
    }
}

// A page read from disk and never edited is saved, and saved as, exactly as it was. Only a new
// page gets a final line end.
TEST_F(Encodings, AnUntouchedPageIsSavedByteForByteAndOnlyANewPageGetsAFinalLineEnd)
{
    // A single long line just under the size limit, with no line end at all.
    QByteArray minified = "<html><head><title>minified</title></head><body>";
    while (minified.size() < 49500)
        minified += "<p class=\"x\">caf\xE9</p>";
    minified += "</body></html>";
    const QString utf16 = QStringLiteral("<P>Caf\u00E9\r\n<P>end");
    // UTF-16 in the machine's byte order, with no BOM to announce it.
    const QByteArray utf16WithoutMark(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    // Also an empty page, a page using CR alone, and one ending in spaces with no final line end.
    const QByteArray pages[] = {minified, utf16WithoutMark, "", "<P>one\r<P>two\r", "<P>one\n<P>two  "};
    for (const QByteArray& bytes : pages) {
        SCOPED_TRACE(bytes.left(20).toHex().toStdString());
        put(page("untouched.htm"), bytes);
        open(page("untouched.htm"));
        EXPECT_EQ(contents(preview()), bytes);
        form.CmdSave->click();
        EXPECT_EQ(contents(page("untouched.htm")), bytes);
        // Save As writes the same bytes under a new name; from the second case on copy.htm exists,
        // and the replace question is answered Ok.
        answers.push_back(page("copy.htm"));
        form.CmdSaveAs->click();
        EXPECT_EQ(contents(page("copy.htm")), bytes);
    }

    form.CmdNew->click();
    answers.push_back(page("new.htm"));
    form.CmdSave->click();
    // Only a page never read from disk gets CR LF added at its end.
    const QByteArray newPage = PageTexts::newPage().toLatin1() + "\r\n";
    EXPECT_EQ(contents(page("new.htm")), newPage);
    // Opened again, it is a page read from disk like any other.
    open(page("new.htm"));
    form.CmdSave->click();
    EXPECT_EQ(contents(page("new.htm")), newPage);
    // Save As onto the copy of the page before was agreed to each time; nothing else was said.
    EXPECT_EQ(std::erase_if(messages, [](const MessageBox::Message& m) { return m.asksYesOrNo; }),
              std::size(pages) - 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Encodings, ADeclarationOutOfABrowsersSightChangesNoByteAndTheSaveSaysSo)
{
    const QByteArray meta = "<meta charset=\"windows-1251\">";
    // Too few letters for the encoding to be recognised without its declaration.
    const QByteArray original = "<html><head>" + meta + "<title>licence</title></head>\r\n<body><p id=\"s\">" +
                                QStringEncoder("windows-1251")(QString::fromUtf8("Мир")) +
                                "</p></body></html>\r\n";
    // The comment grows past 1100 bytes, so once it is pasted ahead of it, the declaration starts
    // beyond the first 1024 bytes.
    QByteArray licence = "<!--\r\n";
    while (licence.size() < 1100)
        licence += "  Permission is granted to copy, change and share this page.\r\n";
    licence += "-->\r\n";

    struct Case {
        const char* what;
        QByteArray saved;
        const char* said;
    };
    // Two ways to hide the declaration: pushing it out of the first 1024 bytes, and deleting it.
    const Case cases[] = {
        {"a licence pasted above the declaration", licence + original, "past its first 1024 bytes"},
        {"the declaration deleted", QByteArray(original).replace(meta, ""), "a browser will read it as windows-1252"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        put(page("licence.htm"), original);
        open(page("licence.htm"));
        // The licence case pastes through the clipboard with Ctrl+V at the very start; the other
        // case deletes the META.
        if (c.saved.startsWith(licence)) {
            QApplication::clipboard()->setText(QString::fromLatin1(licence));
            form.Txthtml->setCursorPosition(0, 0);
            press(Qt::Key_V, Qt::ControlModifier);
        } else {
            select(QString::fromLatin1(meta));
            press(Qt::Key_Delete);
        }

        // The save writes the edited text in windows-1251, with a message that offers no Cancel
        // and names both what a browser misses and the encoding that is kept.
        form.CmdSave->click();

        EXPECT_EQ(contents(page("licence.htm")), c.saved);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_FALSE(messages[0].offersCancel);
        EXPECT_TRUE(messages[0].text.contains(QString::fromLatin1(c.said))) << messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("windows-1251"))) << messages[0].text.toStdString();
        // The page keeps its encoding, and the next save says so again.
        form.CmdSave->click();
        EXPECT_EQ(contents(page("licence.htm")), c.saved);
        // Two messages in all for the case, since messages was cleared at its start.
        EXPECT_EQ(messages.size(), 2u);
    }
}

// An XHTML page is read in the encoding its XML declaration names. Saved as UTF-8, it keeps
// well-formed XML that the pane reads as XML.
TEST_F(Encodings, AnXhtmlPageIsReadByItsXmlDeclarationAndSavedAsUtf8StillParsesAsXml)
{
    struct Case {
        const char* what;
        QByteArray page;
        const char* sample;  // the text of the paragraph "s" before the typed character
        QByteArray saved;
    };
    const QByteArray typed = QString::fromUtf8("中").toUtf8();
    const QByteArray html = "<html xmlns=\"http://www.w3.org/1999/xhtml\">";
    // The cases are an XML declaration naming ISO-8859-2, one together with a META naming
    // ISO-8859-1, and one naming no encoding. The last keeps its declaration as it is and gets a
    // self-closed META on a new line after <head>.
    const Case cases[] = {
        {"an XML declaration of ISO-8859-2",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n" + html +
             "<head><title>xhtml</title></head>\r\n<body><p id=\"s\">\xB3\xF3" "d\xBC@</p></body></html>\r\n",
         "łódź",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + html + "<head><title>xhtml</title></head>\r\n"
             "<body><p id=\"s\">\xC5\x82\xC3\xB3" "d\xC5\xBA" + typed + "</p></body></html>\r\n"},
        {"an XML declaration and a META of ISO-8859-1",
         "<?xml version='1.0' encoding='ISO-8859-1'?>\n" + html +
             "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\" />"
             "<title>xhtml</title></head>\n<body><p id=\"s\">caf\xE9@</p></body></html>\n",
         "café",
         "<?xml version='1.0' encoding='utf-8'?>\n" + html +
             "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"
             "<title>xhtml</title></head>\n<body><p id=\"s\">caf\xC3\xA9" + typed + "</p></body></html>\n"},
        {"an XML declaration that names no encoding",
         "<?xml version=\"1.0\"?>\n" + html + "<head><title>xhtml</title></head>\n<body><p id=\"s\">plain@</p></body></html>",
         "plain",
         "<?xml version=\"1.0\"?>\n" + html + "<head>\n<meta charset=\"utf-8\" /><title>xhtml</title></head>\n"
             "<body><p id=\"s\">plain" + typed + "</p></body></html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        put(page("page.xhtml"), c.page);
        open(page("page.xhtml"));
        const QString sample = QString::fromUtf8(c.sample);
        EXPECT_TRUE(form.Txthtml->wholeText().contains(QStringLiteral("\"s\">") + sample + QStringLiteral("@</p>")));
        EXPECT_EQ(inPane(QStringLiteral("xhtml"), QStringLiteral("document.getElementById('s').textContent")).toString(),
                  sample + u'@');
        select(QStringLiteral("@"));
        type(QString::fromUtf8("中"));

        answer = MessageBox::Answer::Alternative;
        // Save as UTF-8 is chosen; the encoding in the XML declaration is rewritten along with any
        // META.
        form.Cmdviewsave->click();

        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].alternative, QStringLiteral("Save as UTF-8"));
        const QByteArray saved = contents(page("page.xhtml"));
        EXPECT_EQ(saved, c.saved);
        // Reading the saved bytes to the end with QXmlStreamReader shows that they are still
        // well-formed XML.
        QXmlStreamReader xml(saved);
        while (!xml.atEnd())
            xml.readNext();
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_EQ(form.Txthtml->wholeText().toUtf8(), c.saved);
        // The pane reads the saved file as XML, in UTF-8.
        ASSERT_TRUE(showsSoon(page("page.xhtml")));
        // The pane reports the XHTML content type and UTF-8, so it read the saved file as XML in
        // that encoding.
        EXPECT_EQ(inPane(QStringLiteral("xhtml"), QStringLiteral("JSON.stringify([document.contentType, "
                                                                 "document.characterSet, "
                                                                 "document.getElementById('s').textContent])"))
                      .toString(),
                  json({QStringLiteral("application/xhtml+xml"), QStringLiteral("UTF-8"),
                        sample + QString::fromUtf8("中")}));
    }
}
