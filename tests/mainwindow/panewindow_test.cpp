#include "browserpane.h"
#include "codebox.h"
#include "dialoganswerer.h"
#include "filedialog.h"
#include "form1.h"
#include "messagebox.h"
#include "pagefile.h"
#include "pagescript.h"
#include "programfolder.h"
#include "scriptedperson.h"
#include "testfiles.h"
#include "testsite.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>


namespace {

// The main window shown with a program folder of its own; the person in front of the file dialog
// answers from a list, and no message comes.
class Editor {
public:
    Editor()
    {
        form.show();
        EXPECT_TRUE(waitFor([&] { return form.Wbrtest->title() == QStringLiteral("Ostrakite") && !page()->isLoading(); }, 30000));
    }

    QString preview() const { return PageFile::previewCopyPath(folder.path()); }
    QWebEnginePage* page() const { return form.Wbrtest->page(); }

    // Clicks a button and waits until the pane has loaded what it was told to show; a load that was
    // under way before the click does not count.
    bool clickAndWait(QPushButton* button)
    {
        bool started = false;
        bool loaded = false;
        QObject context;
        QObject::connect(page(), &QWebEnginePage::loadStarted, &context, [&] { started = true; });
        QObject::connect(page(), &QWebEnginePage::loadFinished, &context, [&](bool ok) { loaded = started && ok; });
        button->click();
        return waitFor([&] { return loaded; }, 30000);
    }

    ~Editor() { EXPECT_EQ(person.messageTexts(), QStringList()); }

    bool open(const QString& path)
    {
        person.answers.push_back(path);
        return clickAndWait(form.CmdOpen);
    }

    double scrolled() { return evaluate(page(), QStringLiteral("window.scrollY")).toDouble(); }
    double bottom() { return evaluate(page(), QStringLiteral("document.documentElement.scrollHeight - window.innerHeight")).toDouble(); }
    bool scrollTo(double y)
    {
        evaluate(page(), QStringLiteral("window.scrollTo(0, %1)").arg(y));
        return scrolled() == y;
    }

    ProgramFolder folder;
    Form1 form{folder.path(), testProfile()};
    ScriptedPerson person{form};
};

// A long page: its paragraphs numbered, so that a place in it can be told.
QByteArray longPage(int paragraphs, const char* title)
{
    QByteArray page = QByteArray("<HTML><TITLE>") + title + "</TITLE><BODY>\r\n";
    for (int i = 0; i < paragraphs; ++i)
        page += "<P>Paragraph " + QByteArray::number(i) + "</P>\r\n";
    return page + "</BODY></HTML>";
}

QString picturesShown(QWebEnginePage* page)
{
    return evaluate(page, QStringLiteral(
        "[...document.images].map(i => i.id + (i.naturalWidth > 0 ? ' shown' : ' missing')).join(', ')"
        " + ', style ' + (getComputedStyle(document.body).color === 'rgb(1, 2, 3)' ? 'shown' : 'missing')")).toString();
}

TEST(PreviewOfAPageElsewhere, ShowsThePicturesAndStyleBesideThePage)
{
    TestSite site;
    site.write("pages/beside.png", pngPicture());
    site.write("pages/sub/inner.png", pngPicture());
    site.write("images/logo.png", pngPicture());
    site.write("style.css", "body { color: rgb(1, 2, 3) }");
    const QByteArray page = "<HTML><HEAD><LINK REL=\"stylesheet\" HREF=\"../style.css\"></HEAD><BODY>\r\n"
                            "<IMG ID=\"beside\" SRC=\"beside.png\"><IMG ID=\"inner\" SRC=\"sub/inner.png\">"
                            "<IMG ID=\"up\" SRC=\"../images/logo.png\"></BODY></HTML>";
    site.write("pages/a.htm", page);
    const QString all = QStringLiteral("beside shown, inner shown, up shown, style shown");
    const QString none = QStringLiteral("beside missing, inner missing, up missing, style missing");

    Editor editor;
    ASSERT_TRUE(editor.open(site.path("pages/a.htm")));
    ASSERT_EQ(editor.form.Wbrtest->url(), QUrl::fromLocalFile(editor.preview()));
    EXPECT_EQ(picturesShown(editor.page()), all);
    // The copy itself is the code, nothing added to find the pictures.
    EXPECT_EQ(contents(editor.preview()), page);

    ASSERT_TRUE(editor.clickAndWait(editor.form.cmdviewnosave));
    EXPECT_EQ(picturesShown(editor.page()), all);

    // An untitled page has no folder: its pictures are looked for beside the copy only.
    editor.form.CmdNew->click();
    editor.form.Txthtml->replaceWholeText(QString::fromLatin1(page));
    ASSERT_TRUE(editor.clickAndWait(editor.form.cmdviewnosave));
    EXPECT_EQ(picturesShown(editor.page()), none);

    // Once saved beside them, its preview finds them.
    editor.person.answers.push_back(site.path("pages/b.htm"));
    editor.form.CmdSaveAs->click();
    ASSERT_TRUE(editor.clickAndWait(editor.form.cmdviewnosave));
    EXPECT_EQ(picturesShown(editor.page()), all);
}

class PreviewPlace : public testing::Test {
protected:
    void SetUp() override
    {
        site.write("long.htm", longPage(400, "Long"));
        site.write("other.htm", longPage(400, "Other"));
        ASSERT_TRUE(editor.open(site.path("long.htm")));
        ASSERT_EQ(editor.scrolled(), 0);
        ASSERT_GT(editor.bottom(), 2000);
    }

    TestSite site;
    Editor editor;
};

TEST_F(PreviewPlace, ComesBackWhereItWasWhenTheSameDocumentIsShownAgain)
{
    const double end = editor.bottom();
    ASSERT_TRUE(editor.scrollTo(end));
    ASSERT_TRUE(editor.clickAndWait(editor.form.cmdviewnosave));
    EXPECT_TRUE(waitFor([&] { return editor.scrolled() == end; }, 5000)) << editor.scrolled() << " of " << end;

    // From the middle, through View Below and Save File, which shows the saved page itself.
    ASSERT_TRUE(editor.scrollTo(1500));
    ASSERT_TRUE(editor.clickAndWait(editor.form.Cmdviewsave));
    EXPECT_EQ(editor.form.Wbrtest->url(), QUrl::fromLocalFile(site.path("long.htm")));
    EXPECT_TRUE(waitFor([&] { return editor.scrolled() == 1500; }, 5000)) << editor.scrolled();

    // The tutorial in between leaves the document's place as it was.
    ASSERT_TRUE(editor.clickAndWait(editor.form.CmdTutorial));
    EXPECT_EQ(editor.scrolled(), 0);
    ASSERT_TRUE(editor.clickAndWait(editor.form.cmdviewnosave));
    EXPECT_TRUE(waitFor([&] { return editor.scrolled() == 1500; }, 5000)) << editor.scrolled();
}

TEST_F(PreviewPlace, FollowsEditsThatChangeThePagesLengthAsFarAsTheyAllow)
{
    ASSERT_TRUE(editor.scrollTo(editor.bottom()));
    // The page is cut to a quarter: the place is now past its end, so it comes back at the end.
    editor.form.Txthtml->replaceWholeText(QString::fromLatin1(longPage(100, "Long")));
    ASSERT_TRUE(editor.clickAndWait(editor.form.cmdviewnosave));
    const double shorterEnd = editor.bottom();
    ASSERT_GT(shorterEnd, 0);
    EXPECT_TRUE(waitFor([&] { return editor.scrolled() == shorterEnd; }, 5000)) << editor.scrolled() << " of " << shorterEnd;

    // Grown again, it stays at the place it had.
    editor.form.Txthtml->replaceWholeText(QString::fromLatin1(longPage(800, "Long")));
    ASSERT_TRUE(editor.clickAndWait(editor.form.cmdviewnosave));
    EXPECT_TRUE(waitFor([&] { return editor.scrolled() == shorterEnd; }, 5000)) << editor.scrolled();
}

TEST_F(PreviewPlace, OpenNewTheStartPageAndTheTutorialShowTheirPageFromTheTop)
{
    ASSERT_TRUE(editor.scrollTo(2000));
    // Another page at the same preview address starts at its top.
    ASSERT_TRUE(editor.open(site.path("other.htm")));
    EXPECT_EQ(editor.form.Wbrtest->title(), QStringLiteral("Other"));
    // A place put back would come within a few frames of the load.
    EXPECT_FALSE(waitFor([&] { return editor.scrolled() != 0; }, 300));

    // The same page opened again too.
    ASSERT_TRUE(editor.scrollTo(2000));
    ASSERT_TRUE(editor.open(site.path("other.htm")));
    EXPECT_FALSE(waitFor([&] { return editor.scrolled() != 0; }, 300));

    // A new document's first view, though the pane last showed a document from the same address;
    // and again after a second New, when the caption reads the same but the document is another.
    for (const char* title : {"New", "Newer"}) {
        ASSERT_TRUE(editor.scrollTo(2000));
        // The page of the round before is not saved.
        if (!editor.form.document().isSaved(editor.form.Txthtml->wholeText()))
            editor.person.saveAnswers.push_back(MessageBox::Answer::Alternative);
        editor.form.CmdNew->click();
        editor.form.Txthtml->replaceWholeText(QString::fromLatin1(longPage(400, title)));
        ASSERT_TRUE(editor.clickAndWait(editor.form.cmdviewnosave));
        EXPECT_FALSE(waitFor([&] { return editor.scrolled() != 0; }, 300)) << title;
    }
    std::erase_if(editor.person.messages, [](const MessageBox::Message& m) { return m.asksToSave; });

    ASSERT_TRUE(editor.clickAndWait(editor.form.CmdTutorial));
    ASSERT_TRUE(editor.scrollTo(300));
    ASSERT_TRUE(editor.clickAndWait(editor.form.CmdTutorial));
    EXPECT_FALSE(waitFor([&] { return editor.scrolled() != 0; }, 300));
}

TEST(PageDialogs, NeverLockTheEditor)
{
    TestSite site;
    site.write("alerts.htm", "<HTML><BODY><SCRIPT>for (;;) alert('again');</SCRIPT></BODY></HTML>");
    Editor editor;
    DialogAnswerer answerer;
    editor.person.answers.push_back(site.path("alerts.htm"));
    editor.form.CmdOpen->click();
    EXPECT_TRUE(waitFor([&] { return answerer.answered() == 3; }, 10000));
    // The page asks again at once after each answer: a fourth would come well within this.
    EXPECT_FALSE(waitFor([&] { return answerer.answered() > 3; }, 500));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Every button works again: the tutorial shows, and Exit ends the window.
    ASSERT_TRUE(editor.clickAndWait(editor.form.CmdTutorial));
    EXPECT_EQ(editor.form.Wbrtest->title(), QStringLiteral("Ostrakite Tutorial"));
    editor.form.Cmdexit->click();
    EXPECT_FALSE(editor.form.isVisible());
}

struct RecoveryCase {
    const char* button;
    const char* shows;  // the title of the page the button shows
};

class PaneRecoversAtTheNextButton : public testing::TestWithParam<RecoveryCase> {};

TEST_P(PaneRecoversAtTheNextButton, ShowingTheNewPage)
{
    TestSite site;
    site.write("hang.htm", "<HTML><TITLE>Hangs</TITLE><BODY><SCRIPT>setTimeout(() => { for (;;) {} }, 50);</SCRIPT></BODY></HTML>");
    site.write("fine.htm", "<HTML><TITLE>Fine</TITLE><BODY>fine</BODY></HTML>");
    Editor editor;
    ASSERT_TRUE(editor.open(site.path("hang.htm")));
    ASSERT_TRUE(waitUntilHung(editor.form.Wbrtest->page()));

    auto* button = editor.form.findChild<QPushButton*>(QString::fromLatin1(GetParam().button));
    ASSERT_TRUE(button);
    editor.person.answers.push_back(site.path("fine.htm"));
    QSignalSpy finished(editor.page(), &QWebEnginePage::loadFinished);
    button->click();
    const QString title = QString::fromLatin1(GetParam().shows);
    const auto shown = [&] {
        return !finished.isEmpty() && finished.last().first().toBool() && editor.form.Wbrtest->title() == title;
    };
    EXPECT_TRUE(waitFor(shown, 30000)) << editor.form.Wbrtest->title().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Buttons, PaneRecoversAtTheNextButton,
                         testing::Values(RecoveryCase{"CmdTutorial", "Ostrakite Tutorial"}, RecoveryCase{"CmdOpen", "Fine"},
                                         RecoveryCase{"cmdviewnosave", "Hangs"}, RecoveryCase{"Cmdviewsave", "Hangs"}),
                         [](const auto& info) { return std::string(info.param.button); });

}  // namespace
