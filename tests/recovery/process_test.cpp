// The real program in processes of its own, with a person loaded into it (person.cpp): killed,
// ended by Exit, its close box and the signals a session sends, two at once, and started again.
#include "recoverycopy.h"
#include "recoverytests.h"
#include "testfiles.h"
#include "waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

QString recoveryFolder()
{
    // The test process and each started program share this folder because Program hands the
    // program a copy of this process's environment, XDG_DATA_HOME included; TearDown deletes it
    // after every test.
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Brindlecot/Ostrakite/recovery");
}

// Hex keeps any byte, line ends included, inside one line of the person's steps, which are joined
// with line ends; "<P>" becomes "3c503e", and nextText turns such a line back into bytes.
QString hex(const QByteArray& utf8)
{
    return QString::fromLatin1(utf8.toHex());
}

QString hex(const QString& text)
{
    // Text is hexed as its UTF-8 bytes, so a step can carry characters beyond ASCII whatever the
    // page's encoding.
    return hex(text.toUtf8());
}

// The program as it is built, started with the person's steps and the arguments.
class Program {
public:
    // Starts the program at once, from the folder the test binary runs from, with the person
    // library preloaded and the steps passed in OSTRAKITE_PERSON, one a line; two Programs built
    // one after the other start in that order.
    explicit Program(const QStringList& steps, const QStringList& arguments = {})
    {
        const QString folder = QCoreApplication::applicationDirPath();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), folder + QStringLiteral("/libostrakite_person.so"));
        environment.insert(QStringLiteral("OSTRAKITE_PERSON"), steps.join(QLatin1Char('\n')));
        process.setProcessEnvironment(environment);
        process.start(folder + QStringLiteral("/ostrakite"), arguments);
        // EXPECT rather than ASSERT, since a constructor cannot end the test; a program that did
        // not start is NotRunning, so next then gives nothing and the caller's ASSERT on it fails.
        EXPECT_TRUE(process.waitForStarted());
    }
    ~Program()
    {
        // A program still running when the object goes, as after a failed assertion, is killed and
        // waited for, so no case leaves one behind in the recovery folder of the next.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // What the person says next that starts with word, without the word; nothing when the program
    // ended or a minute passed first.
    std::optional<QString> next(const QString& word)
    {
        // Polls for at most 60000 ms in all; each line read before the matching one is used up, so
        // calls must follow the order in which the person says things.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            while (process.canReadLine()) {
                // readLine keeps the line end; chopped(1) drops it.
                const QString line = QString::fromUtf8(process.readLine()).chopped(1);
                // Every line read, matching or not, is kept, so a test can later look for lines it
                // did not wait for, as with the count of "asked" lines.
                said << line;
                // Only the whole word or the word and a space match: for "caret 12" and the word
                // "caret" the result is "12", and a bare "typed" gives an empty but present value.
                if (line == word || line.startsWith(word + QLatin1Char(' ')))
                    return line.mid(word.size() + 1);
            }
            // Checked only after the buffered lines are read, so the last lines of a program that
            // has just ended are still seen.
            if (process.state() == QProcess::NotRunning)
                return std::nullopt;
            // The 100 ms cap lets the loop notice the program's end and the minute passing even
            // when nothing is written.
            process.waitForReadyRead(100);
        }
        return std::nullopt;
    }
    // The text of what the person says next with a text.
    std::optional<QByteArray> nextText(const QString& word)
    {
        const auto line = next(word);
        // A missing line stays nothing; a present one is turned from hex back into the bytes the
        // person reported.
        return line ? std::optional(QByteArray::fromHex(line->toLatin1())) : std::nullopt;
    }

    // Sends the signal straight to the program's process with POSIX kill; the tests use it for
    // signals the program may handle and for SIGKILL, which it cannot.
    void signal(int number) { ::kill(pid_t(process.processId()), number); }
    // True when the program ended of itself, with status 0.
    bool endsWell()
    {
        // False when a minute passes first, when the program crashed, or when it ended with a
        // nonzero code.
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    // The program's own notes on standard error, one a line.
    QStringList notes()
    {
        // Reads what is left on standard error and keeps only the lines holding "ostrakite:", so
        // other lines on that stream do not count as notes.
        return QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n')).filter(QStringLiteral("ostrakite:"));
    }

    QProcess process;
    // Every line next has read, in order, including those it passed over.
    QStringList said;
};

// Waits until the folder holds a copy whose text begins so, and gives it.
std::optional<RecoveryCopy> keptSoon(const QByteArray& start)
{
    std::optional<RecoveryCopy> kept;
    // The whole folder is read on every try; when several copies match, the last one listed wins,
    // and nothing is given unless one matched within 30000 ms.
    const bool found = waitFor([&] {
        for (const RecoveryCopy& copy : copiesIn(recoveryFolder())) {
            // A prefix, because the copy holds the whole document with the typed text at its
            // start.
            if (copy.text.startsWith(start))
                kept = copy;
        }
        return kept.has_value();
    }, 30000);
    return found ? kept : std::nullopt;
}

class RealProgram : public testing::Test {
protected:
    // Removing the folder after each test keeps copies, aside files and damaged files of one test
    // out of the next.
    void TearDown() override { QDir(recoveryFolder()).removeRecursively(); }

    Pages pages;
};

}  // namespace

TEST_F(RealProgram, TextTypedIntoAPageComesBackByteForByteAfterAKill)
{
    struct Case {
        const char* what;
        QByteArray page;  // ends with a line end, so that a save adds none
        const char* encoding;  // as the copy names it
        QString typed;
        QByteArray typedAsSaved;
    };
    // Every byte value between the tags: restoring and saving must give each one back unchanged in
    // the page's own encoding.
    const QByteArray windows1252 = "<HTML>" + everyByteValue() + "</HTML>\r\n";
    const QByteArray utf8 = "<HTML><HEAD><META charset=\"utf-8\"></HEAD>\n<BODY>za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 "
                            "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 " + everyByteValue() + "</BODY></HTML>\n";
    // typed is what the person types, as characters; typedAsSaved is the same text as the page's
    // encoding writes it, which the file must start with after the save.
    const Case cases[] = {
        {"windows-1252 page with every byte value", windows1252, "windows-1252", QString::fromUtf8("\xC3\xA9\xE2\x82\xAC typed "),
         "\xE9\x80 typed "},
        {"UTF-8 page with every byte value", utf8, "UTF-8 LF", QString::fromUtf8("\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80 typed "),
         "\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80 typed "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = pages.page("page.htm", c.page);
        std::optional<RecoveryCopy> kept;
        {
            // The typed text goes in at the start of the opened page; the person says "typed" once
            // the steps before it are done.
            Program killed({"no-question", "new", "open " + path, "type " + hex(c.typed), "say typed"});
            ASSERT_TRUE(killed.next("typed"));
            // The copy's text is compared with the typed text's UTF-8 bytes even for the
            // windows-1252 page: a copy holds its text as UTF-8 and names the page's encoding
            // apart.
            kept = keptSoon(c.typed.toUtf8());
            ASSERT_TRUE(kept);
            EXPECT_TRUE(kept->encoding.startsWith(c.encoding)) << kept->encoding.toStdString();
            // SIGKILL gives the program no chance to act; waiting for its end keeps the next
            // program from starting while this one still runs.
            killed.signal(SIGKILL);
            killed.process.waitForFinished();
        }
        // The kill left the page file as it was: only the copy holds the typed text.
        EXPECT_EQ(contents(path), c.page);

        Program again({"question yes", "report", "save", "say saved", "exit"});
        const auto asked = again.nextText("asked");
        ASSERT_TRUE(asked);
        EXPECT_EQ(*asked, "Restore the changes to " + QDir::toNativeSeparators(path).toUtf8() + " that were not saved?");
        EXPECT_EQ(again.next("shown-when-asked"), "1");
        EXPECT_EQ(again.nextText("caption"), ("Ostrakite - " + path).toUtf8());
        EXPECT_EQ(again.nextText("text"), kept->text);
        // The caret is counted in UTF-8 bytes: in the first case, five escaped bytes and the seven
        // of " typed " make 12.
        EXPECT_EQ(again.next("caret"), QString::number(c.typed.toUtf8().size()));
        EXPECT_EQ(again.next("visible"), "1");
        ASSERT_TRUE(again.next("saved"));
        EXPECT_TRUE(again.endsWell());
        // Saved as the page would have been saved had the program not been killed.
        EXPECT_EQ(contents(path), c.typedAsSaved + c.page);
        // Once the page is saved, the folder holds no copy.
        EXPECT_TRUE(copiesIn(recoveryFolder()).empty());
        EXPECT_TRUE(again.notes().isEmpty()) << again.notes().join('\n').toStdString();
    }
}

TEST_F(RealProgram, NoSetsTheCopyAsideAndTheNextStartAsksNothing)
{
    const QByteArray typed = "<P>kept aside</P>";
    {
        Program killed({"no-question", "new", "type " + hex(typed), "say typed"});
        ASSERT_TRUE(killed.next("typed"));
        // A new page's copy holds the typed text followed by the new page's own text, with no line
        // end after its last tag.
        ASSERT_TRUE(keptSoon(typed + "<HTML>\r\n"
                             "<!--This Page Was Created By Ostrakite 1.0 By Brindlecot.-->\r\n"
                             "<TITLE></TITLE>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>"));
        killed.signal(SIGKILL);
    }
    // at(0) is the single copy this test made; its file form is what No must set aside unchanged.
    const RecoveryCopy left = copiesIn(recoveryFolder()).at(0);
    {
        Program declined({"question no", "report", "exit"});
        // After No the window is as at a plain start: no page named in the caption, and an empty
        // hidden box.
        EXPECT_EQ(declined.nextText("asked"), QByteArray("Restore the changes to Untitled that were not saved?"));
        EXPECT_EQ(declined.nextText("caption"), QByteArray("Ostrakite"));
        EXPECT_EQ(declined.nextText("text"), QByteArray());
        EXPECT_EQ(declined.next("visible"), "0");
        EXPECT_TRUE(declined.endsWell());
    }
    // The aside folder lies inside the recovery folder, so TearDown removes it too.
    const QDir aside(QDir(recoveryFolder()).filePath("aside"));
    ASSERT_EQ(aside.entryList(QDir::Files).size(), 1);
    EXPECT_EQ(contents(aside.filePath(aside.entryList(QDir::Files)[0])), left.toFile());
    Program next({"no-question", "say done", "exit"});
    EXPECT_TRUE(next.next("done"));
    EXPECT_TRUE(next.endsWell());
    // said holds every line this program reported up to "done"; no "asked" among them means this
    // start did not ask.
    EXPECT_FALSE(next.said.join('\n').contains("asked"));
}

TEST_F(RealProgram, EveryWayOutEndsAtOnceAndKeepsTheTextTypedJustBefore)
{
    struct Case {
        const char* how;
        const char* step;  // the person's, after typing
        int signal;        // sent once the person has typed
    };
    // A signal of 0 means none is sent: Exit and the close box are the person's own steps.
    const Case cases[] = {
        {"Exit", "exit", 0},
        {"the close box", "close", 0},
        {"TERM", "say waiting", SIGTERM},
        {"HUP", "say waiting", SIGHUP},
        {"INT", "say waiting", SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const QByteArray typed = QByteArray("<P>") + c.how + "</P>";
        Program program({"no-question", "new", "type " + hex(typed), "say typed", c.step});
        ASSERT_TRUE(program.next("typed"));
        if (c.signal) {
            // Waiting for "waiting" makes sure the typing steps are done before the signal
            // arrives.
            ASSERT_TRUE(program.next("waiting"));
            program.signal(c.signal);
        }
        // Each way out, signals included, must end the program by itself with status 0.
        EXPECT_TRUE(program.endsWell());
        const auto copies = copiesIn(recoveryFolder());
        // Exactly one copy, of the new untitled page, is kept, and no page file is written.
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(copies[0].text.startsWith(typed));
        EXPECT_EQ(copies[0].path, QString());
        EXPECT_TRUE(copies[0].isNew);
        EXPECT_EQ(QDir(pages.path()).entryList(QDir::Files), QStringList());
        EXPECT_TRUE(program.notes().isEmpty()) << program.notes().join('\n').toStdString();
        // TearDown runs once per test, so each case clears the folder itself to leave only its own
        // copy to check.
        QDir(recoveryFolder()).removeRecursively();
    }
}

TEST_F(RealProgram, EndedWhileItAsksTheCopyStaysForTheNextStart)
{
    // A copy of an untitled new page, as a program that is gone would have left it.
    leaveCopy({QString(), true, QString(), "<P>left</P>", 0, 0}, recoveryFolder());
    {
        Program asked({"question leave"});
        ASSERT_TRUE(asked.next("asked"));
        // SIGTERM while the question is open: the program must still end with status 0, and the
        // copy is neither restored nor set aside.
        asked.signal(SIGTERM);
        EXPECT_TRUE(asked.endsWell());
    }
    EXPECT_FALSE(QFile::exists(QDir(recoveryFolder()).filePath("aside")));
    // The copy is still there, so the next start asks again and Yes restores its text.
    Program again({"question yes", "report", "exit"});
    EXPECT_TRUE(again.next("asked"));
    EXPECT_EQ(again.nextText("text"), QByteArray("<P>left</P>"));
    EXPECT_TRUE(again.endsWell());
}

TEST_F(RealProgram, TwoProgramsAtOnceKeepACopyEachAndNeverRestoreTheSameOne)
{
    Program first({"no-question", "new", "type " + hex(QByteArray("<P>first</P>")), "say typed"});
    Program second({"no-question", "new", "type " + hex(QByteArray("<P>second</P>")), "say typed"});
    ASSERT_TRUE(first.next("typed"));
    ASSERT_TRUE(second.next("typed"));
    const QByteArray page = "<HTML>\r\n<!--This Page Was Created By Ostrakite 1.0 By Brindlecot.-->\r\n"
                            "<TITLE></TITLE>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>";
    // Both copies must exist before the first program is killed.
    ASSERT_TRUE(keptSoon("<P>first</P>" + page));
    ASSERT_TRUE(keptSoon("<P>second</P>" + page));
    first.signal(SIGKILL);
    first.process.waitForFinished();

    // Two programs start together while the second still runs: one of them gets the first's copy.
    Program third({"question? yes", "report"});
    Program fourth({"question? yes", "report"});
    QList<QByteArray> restored;
    int asked = 0;
    for (Program* program : {&third, &fourth}) {
        const auto text = program->nextText("text");
        ASSERT_TRUE(text);
        restored << *text;
        // Lines starting "asked " are counted over each program's whole said list, which next
        // filled while waiting for "text".
        asked += program->said.filter(QRegularExpression("^asked ")).size();
    }
    // Exactly one question between them; the other shows an empty document, and neither restores
    // the running program's copy.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(restored.contains("<P>first</P>" + page));
    EXPECT_TRUE(restored.contains(QByteArray()));
    EXPECT_FALSE(restored.contains("<P>second</P>" + page));
}

// Such a file was once named only on standard error, where a person at the desktop never saw it.
TEST_F(RealProgram, AFileThatIsNoCopyIsNamedOnceInAMessageAndKeptAsItIs)
{
    QDir().mkpath(recoveryFolder());
    const QString damaged = QDir(recoveryFolder()).filePath("damaged.recovery");
    // A valid copy's file form with its last two bytes cut off, to be reported as cut short.
    const QByteArray bytes = RecoveryCopy{QString(), true, QString(), "<P>x</P>", 0, 0}.toFile().chopped(2);
    put(damaged, bytes);
    // The file is expected to move to the aside folder under its own name.
    const QString keptAs = QDir(recoveryFolder()).filePath("aside/damaged.recovery");
    {
        Program program({"message", "no-question", "say done", "exit"});
        EXPECT_EQ(program.nextText("told"), ("The recovery copy " + QDir::toNativeSeparators(damaged)
                                             + " is cut short, so it cannot be restored. It was left as it is, as "
                                             + QDir::toNativeSeparators(keptAs) + ".")
                                                .toUtf8());
        EXPECT_TRUE(program.next("done"));
        EXPECT_TRUE(program.endsWell());
        EXPECT_FALSE(program.said.join('\n').contains("asked"));
    }
    // The bytes are moved unchanged.
    EXPECT_EQ(contents(keptAs), bytes);
    Program again({"no-question", "say done", "exit"});
    EXPECT_TRUE(again.next("done"));
    EXPECT_TRUE(again.endsWell());
    // The moved file is not reported again at the next start.
    EXPECT_FALSE(again.said.join('\n').contains("told"));
}

TEST_F(RealProgram, ARecoveryFolderThatCannotBeWrittenIsSaidOnceAndSavingStillWorks)
{
    const QString path = pages.page("page.htm", "<HTML></HTML>");
    QDir().mkpath(recoveryFolder());
    // readOnly lives to the end of the test, so the folder stays as it leaves it while the program
    // runs; the folder is made first so that there is one to hand it.
    ReadOnlyFolder readOnly(recoveryFolder());
    // Typing goes on after the message step, so the count of "told" lines shows whether the folder
    // is reported more than once.
    Program program({"no-question", "new", "open " + path, "type " + hex(QByteArray("<P>")), "message",
                     "type " + hex(QByteArray("</P>")), "save", "say saved", "exit"});
    const auto told = program.nextText("told");
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->startsWith("Unsaved changes cannot be kept in " + QDir::toNativeSeparators(recoveryFolder()).toUtf8()))
        << told->toStdString();
    EXPECT_TRUE(program.next("saved"));
    EXPECT_TRUE(program.endsWell());
    // said covers every line up to "saved", after all the typing and the save.
    EXPECT_EQ(program.said.filter(QRegularExpression("^told ")).size(), 1);
    // The save still writes the page: the typed text in front, and no line end added to a page
    // read from disk.
    EXPECT_EQ(contents(path), "<P></P><HTML></HTML>");
}

// A restored page once forgot what its file was like, so Save wrote over what another program put
// there meanwhile without a word.
TEST_F(RealProgram, AfterARestoreSaveStillAsksBeforeWritingOverAnotherProgramsChange)
{
    const QByteArray page = "<HTML>\r\n<P>as opened</P>\r\n</HTML>\r\n";
    const QString path = pages.page("page.htm", page);
    {
        // Exit keeps the copy, so the next start can restore it.
        Program typed({"no-question", "new", "open " + path, "type " + hex(QByteArray("<P>typed</P>")), "exit"});
        EXPECT_TRUE(typed.endsWell());
    }
    ASSERT_EQ(copiesIn(recoveryFolder()).size(), 1u);
    const QByteArray theirs = "<HTML>\r\n<P>written by another program</P>\r\n</HTML>\r\n";
    // Another program's change to the page after the copy was kept.
    put(path, theirs);

    // The first save is cancelled and the second overwrites; each press answers the question its
    // save raises.
    Program again({"question yes", "save", "press Cancel", "say cancelled", "save", "press Overwrite", "say saved",
                   "exit"});
    EXPECT_TRUE(again.next("asked"));
    const auto told = again.nextText("told");
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, (QDir::toNativeSeparators(path) + " was changed by another program since Ostrakite opened or "
                                                       "saved it.\n\nOverwrite it with the page as Ostrakite shows "
                                                       "it, or Cancel to leave it as it is?")
                         .toUtf8());
    ASSERT_TRUE(again.next("cancelled"));
    // Cancel left the other program's text in place.
    EXPECT_EQ(contents(path), theirs);
    // The second save asks again: Cancel did not make the program take the changed file as its
    // own.
    ASSERT_TRUE(again.next("told"));
    ASSERT_TRUE(again.next("saved"));
    EXPECT_TRUE(again.endsWell());
    // Overwrite writes the restored page: the typed text in front of the page as first opened, not
    // of the other program's text.
    EXPECT_EQ(contents(path), "<P>typed</P>" + page);
    EXPECT_TRUE(copiesIn(recoveryFolder()).empty());
}
