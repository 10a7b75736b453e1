// Faults of the disk and of the file system as a person meets them: through the main window's
// commands, with the file dialog and the message box answered from a script.
#include "browserpane.h"
#include "caption.h"
#include "codebox.h"
#include "filedialog.h"
#include "form1.h"
#include "testfiles.h"
#include "fulldisk.h"
#include "messagebox.h"
#include "pagefile.h"
#include "pagetexts.h"
#include "programfolder.h"
#include "scriptedperson.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <climits>
#include <functional>
#include <map>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The system's words for an error, as the toolkit gives them: its own for the common ones.
QString systemReason(int error)
{
    return qt_error_string(error);
}

// The toolkit's words for a folder opened as a file.
QString folderReason()
{
    QFile folder(QDir::tempPath());
    folder.open(QIODevice::ReadOnly);
    return folder.errorString();
}

// Every file below a folder with its bytes, links as links.
std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        files[path] = info.isSymLink() ? "link to " + QFile::encodeName(info.symLinkTarget())
                      : info.isDir()   ? QByteArray("folder")
                                       : contents(path);
    }
    return files;
}

// Everything of the window that a command may change, as a person sees it.
struct Window {
    QString caption;
    QString code;
    QUrl shown;
    bool operator==(const Window&) const = default;
};

void PrintTo(const Window& w, std::ostream* os)
{
    *os << "{caption \"" << w.caption.toStdString() << "\", shown " << w.shown.toString().toStdString()
        << ", code \"" << w.code.left(60).toStdString() << "\"}";
}

// A main window with a program folder of its own, where the person in front of the file dialog and
// the message box answers from a script; its `whileTheDialogIsOpen` changes the disk between the
// dialog and the command, as another program would.
class Editor {
public:
    Editor() { EXPECT_TRUE(showsSoon(PageFile::startPagePath(folder.path()))); }

    ~Editor() { EXPECT_TRUE(person.answers.empty()) << "a dialog that was expected did not come"; }

    QString preview() const { return PageFile::previewCopyPath(folder.path()); }

    Window window() const { return {form.windowTitle(), form.Txthtml->wholeText(), form.Wbrtest->url()}; }

    bool showsSoon(const QString& path) const
    {
        return waitFor([&] { return form.Wbrtest->url() == QUrl::fromLocalFile(path); }, 10000);
    }

    void open(const QString& path)
    {
        person.answers.push_back(path);
        form.CmdOpen->click();
        ASSERT_TRUE(person.messages.empty()) << person.messages.front().text.toStdString();
        ASSERT_TRUE(showsSoon(preview()));
    }

    void saveAs(const QString& path)
    {
        person.answers.push_back(path);
        form.CmdSaveAs->click();
    }

    // The one message the last command gave names the file and gives the system's reason.
    void expectReported(const char* what, const QString& file, const QString& reason)
    {
        dropQuestions();
        ASSERT_EQ(person.messages.size(), 1u);
        const QString head = QString::fromLatin1(what).arg(QDir::toNativeSeparators(file));
        EXPECT_EQ(person.messages[0].text.toStdString(), (head + QStringLiteral("\n\n") + reason).toStdString());
        EXPECT_FALSE(person.messages[0].offersCancel);
        person.messages.clear();
    }

    // The questions before a command replaces the edits or another file, answered to go on.
    void dropQuestions()
    {
        std::erase_if(person.messages, [](const MessageBox::Message& m) { return m.asksToSave || m.asksYesOrNo; });
    }

    ProgramFolder folder;
    Form1 form{folder.path(), testProfile()};
    ScriptedPerson person{form};
};

const char* const notOpened = "The file %1 could not be opened.";
const char* const notSaved = "The file %1 could not be saved.";

}  // namespace

TEST(WindowFaults, APageChangedBetweenTheDialogAndTheReadIsReportedAndChangesNothing)
{
    struct Case {
        const char* what;
        std::function<void(const QString& page)> change;
        QString message;  // empty for the message that names the file and the reason
        QString reason;
    };
    std::thread writer;
    const Case cases[] = {
        {"deleted", [](const QString& page) { QFile::remove(page); }, {}, systemReason(ENOENT)},
        {"replaced by a folder",
         [](const QString& page) {
             QFile::remove(page);
             QDir().mkdir(page);
         },
         {},
         folderReason()},
        // A pipe measures as empty and then gives more than the limit, as a page that grows past
        // the limit after it was measured does.
        {"grown past the limit",
         [&writer](const QString& page) {
             QFile::remove(page);
             const QByteArray name = QFile::encodeName(page);
             ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
             writer = std::thread([name] {
                 const int fd = ::open(name.constData(), O_WRONLY);
                 const QByteArray bytes(PageFile::sizeLimit + 10000, 'g');
                 for (qsizetype done = 0; done < bytes.size();) {
                     const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
                     if (n <= 0)
                         break;
                     done += n;
                 }
                 ::close(fd);
             });
         },
         QStringLiteral("The file is too large to open."),
         {}},
    };
    Editor e;
    QTemporaryDir pages;
    const QString first = pages.filePath(QStringLiteral("first.htm"));
    put(first, "<HTML>first</HTML>");
    e.open(first);
    e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML>edited</HTML>"));
    const Window before = e.window();
    const QByteArray previewBefore = contents(e.preview());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString second = pages.filePath(QStringLiteral("second.htm"));
        put(second, "<HTML>second</HTML>");
        QSignalSpy loads(e.form.Wbrtest, &QWebEngineView::loadStarted);

        e.person.whileTheDialogIsOpen = [&] { c.change(second); };
        e.person.answers.push_back(second);
        e.person.saveAnswers.push_back(MessageBox::Answer::Alternative);
        e.form.CmdOpen->click();
        if (writer.joinable())
            writer.join();

        if (c.message.isEmpty()) {
            e.expectReported(notOpened, second, c.reason);
        } else {
            e.dropQuestions();
            ASSERT_EQ(e.person.messages.size(), 1u);
            EXPECT_EQ(e.person.messages[0].text, c.message);
            e.person.messages.clear();
        }
        EXPECT_EQ(e.window(), before);
        EXPECT_EQ(contents(e.preview()), previewBefore);
        EXPECT_EQ(contents(first), QByteArray("<HTML>first</HTML>"));
        EXPECT_FALSE(loads.wait(300)) << "the pane was told to show another page";
        QFile::remove(second);
        QDir().rmdir(second);
    }
}

namespace {

class FullDiskThroughTheWindow : public testing::TestWithParam<FullDisk::Kind> {};

}  // namespace

TEST_P(FullDiskThroughTheWindow, ASaveThatDoesNotFitIsReportedAndKeepsTheOldPageAndTheWindow)
{
    FullDisk disk(GetParam());
    if (const auto why = disk.unavailable())
        GTEST_SKIP() << why->toStdString();
    const QDir pages(disk.folder());
    ASSERT_TRUE(pages.mkdir(QStringLiteral("locked")));
    const QString page = pages.filePath(QStringLiteral("page.htm"));
    const QString locked = pages.filePath(QStringLiteral("locked/page.htm"));
    const QByteArray old = "<HTML>" + QByteArray(FullDisk::room, 'o') + "</HTML>\r\n";
    put(page, old);
    put(locked, old);
    const ReadOnlyFolder lockedFolder(pages.filePath(QStringLiteral("locked")));

    Editor e;
    e.open(page);
    e.form.Txthtml->replaceWholeText(QString(PageFile::sizeLimit, QLatin1Char('n')));
    const Window before = e.window();
    disk.fill();

    // Save writes to the caption's page; Save As over a page in a read-only folder writes in place.
    e.form.CmdSave->click();
    e.expectReported(notSaved, page, disk.reason());
    e.saveAs(locked);
    e.expectReported(notSaved, locked, disk.reason());
    e.form.Cmdviewsave->click();
    e.expectReported(notSaved, page, disk.reason());

    EXPECT_EQ(e.window(), before);
    EXPECT_TRUE(contents(page) == old) << "the old page was not kept whole";
    EXPECT_TRUE(contents(locked) == old) << "the old page in the read-only folder was not kept whole";
}

INSTANTIATE_TEST_SUITE_P(Faults, FullDiskThroughTheWindow,
                         testing::Values(FullDisk::Kind::SmallFileSystem, FullDisk::Kind::FileSizeLimit),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST(WindowFaults, AWritablePageInAReadOnlyFolderIsSavedByEverySaveCommand)
{
    Editor e;
    QTemporaryDir pages;
    ASSERT_TRUE(QDir(pages.path()).mkdir(QStringLiteral("locked")));
    const QString page = pages.filePath(QStringLiteral("locked/page.htm"));
    put(page, "<HTML>old</HTML>");
    const ReadOnlyFolder lockedFolder(pages.filePath(QStringLiteral("locked")));
    e.form.CmdNew->click();

    e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML>by Save As</HTML>"));
    e.saveAs(page);
    // Replacing the page there was agreed to.
    ASSERT_EQ(e.person.messages.size(), 1u);
    EXPECT_TRUE(e.person.messages[0].asksYesOrNo);
    e.dropQuestions();
    EXPECT_EQ(contents(page), QByteArray("<HTML>by Save As</HTML>\r\n"));
    EXPECT_EQ(e.form.windowTitle(), Caption::forPath(page));

    e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML>by Save</HTML>"));
    e.form.CmdSave->click();
    EXPECT_EQ(contents(page), QByteArray("<HTML>by Save</HTML>\r\n"));

    e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML>by View Below and Save File</HTML>"));
    e.form.Cmdviewsave->click();
    EXPECT_EQ(contents(page), QByteArray("<HTML>by View Below and Save File</HTML>\r\n"));
    EXPECT_TRUE(e.showsSoon(page));

    EXPECT_TRUE(e.person.messages.empty());
    EXPECT_EQ(QDir(pages.filePath(QStringLiteral("locked"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("page.htm")});
}

TEST(WindowFaults, APageOpenedAndSavedThroughASymbolicLinkKeepsTheLink)
{
    Editor e;
    QTemporaryDir pages;
    const QDir dir(pages.path());
    ASSERT_TRUE(dir.mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/page.htm"));
    const QString link = dir.filePath(QStringLiteral("link.htm"));
    const QString other = dir.filePath(QStringLiteral("real/other.htm"));
    const QString otherLink = dir.filePath(QStringLiteral("other link.htm"));
    put(target, "<HTML>old</HTML>");
    put(other, "<HTML>other</HTML>");
    ASSERT_TRUE(QFile::link(QStringLiteral("real/page.htm"), link));
    ASSERT_TRUE(QFile::link(other, otherLink));

    e.open(link);
    EXPECT_EQ(e.form.windowTitle(), Caption::forPath(link));  // the name chosen, not the file behind it
    e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML>saved</HTML>"));
    e.form.Cmdviewsave->click();
    EXPECT_TRUE(e.showsSoon(link));
    e.saveAs(otherLink);

    // Only whether to replace the other page was asked.
    ASSERT_EQ(e.person.messages.size(), 1u);
    EXPECT_TRUE(e.person.messages[0].asksYesOrNo);
    e.dropQuestions();
    EXPECT_EQ(QFile::symLinkTarget(link), target);
    EXPECT_EQ(QFile::symLinkTarget(otherLink), other);
    EXPECT_EQ(contents(target), QByteArray("<HTML>saved</HTML>"));
    EXPECT_EQ(contents(other), QByteArray("<HTML>saved</HTML>"));
    EXPECT_EQ(e.form.windowTitle(), Caption::forPath(otherLink));
    EXPECT_EQ(filesBelow(pages.path()).size(), 5u);  // no temporary file left
}

namespace {

// A name of exactly `bytes` bytes on disk, made of `letter` and filled up with "a".
QString nameOfBytes(const QString& letter, qsizetype bytes)
{
    const QString suffix = QStringLiteral(".htm");
    QString name;
    while (QFile::encodeName(name + letter + suffix).size() <= bytes)
        name += letter;
    while (QFile::encodeName(name + suffix).size() < bytes)
        name += QLatin1Char('a');
    return name + suffix;
}

}  // namespace

TEST(WindowFaults, NamesWithBlanksOtherLettersAndTheMostBytesAreSavedAndOpenedWhole)
{
    const QString names[] = {
        QStringLiteral("my page.htm"),
        QStringLiteral("  blanks  before and after  .htm"),
        QString::fromUtf8("café.htm"),
        QString::fromUtf8("页面.htm"),
        QString::fromUtf8("😀 smile.htm"),
        nameOfBytes(QStringLiteral("a"), NAME_MAX),
        nameOfBytes(QString::fromUtf8("é"), NAME_MAX),
        nameOfBytes(QString::fromUtf8("页"), NAME_MAX),
        nameOfBytes(QString::fromUtf8("😀"), NAME_MAX),
    };
    Editor e;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir pages;
        const QString path = QDir(pages.path()).filePath(name);
        const QString text = QStringLiteral("<HTML>") + QString::number(qHash(name)) + QStringLiteral("</HTML>");
        e.form.CmdNew->click();
        e.form.Txthtml->replaceWholeText(text);

        e.saveAs(path);
        EXPECT_EQ(QDir(pages.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{name});
        EXPECT_EQ(contents(path), text.toLatin1() + "\r\n");
        EXPECT_EQ(e.form.windowTitle(), Caption::forPath(path));

        e.form.CmdNew->click();
        e.open(path);
        EXPECT_EQ(e.form.Txthtml->wholeText(), text + QStringLiteral("\r\n"));
        EXPECT_EQ(e.form.windowTitle(), Caption::forPath(path));
        EXPECT_TRUE(e.person.messages.empty());
    }
}

TEST(WindowFaults, NamesTooLongForTheSystemAreRefusedWithAMessageNeverCutShort)
{
    Editor e;
    QTemporaryDir pages;
    // A name one byte over the most a folder entry may hold, and a path over the most a path may
    // hold, through real folders: cut short, either would name another file.
    const QString longName = pages.filePath(nameOfBytes(QStringLiteral("n"), NAME_MAX + 1));
    QString folder = pages.path();
    while (QFile::encodeName(folder).size() < PATH_MAX - 100) {
        folder += QStringLiteral("/") + QString(90, QLatin1Char('f'));
        ASSERT_TRUE(QDir().mkdir(folder));
    }
    const QString longPath = folder + QStringLiteral("/") + QString(120, QLatin1Char('p')) + QStringLiteral(".htm");
    ASSERT_GT(QFile::encodeName(longPath).size(), PATH_MAX);
    put(pages.filePath(QStringLiteral("named.htm")), "<HTML>named</HTML>");
    e.open(pages.filePath(QStringLiteral("named.htm")));
    e.form.Txthtml->replaceWholeText(QStringLiteral("<HTML>edited</HTML>"));
    const Window before = e.window();
    const auto filesBefore = filesBelow(pages.path());

    for (const QString& path : {longName, longPath}) {
        SCOPED_TRACE(path.size());
        e.saveAs(path);
        e.expectReported(notSaved, path, systemReason(ENAMETOOLONG));
        e.person.answers.push_back(path);
        e.person.saveAnswers.push_back(MessageBox::Answer::Alternative);
        e.form.CmdOpen->click();
        e.expectReported(notOpened, path, systemReason(ENAMETOOLONG));
        EXPECT_EQ(e.window(), before);
        EXPECT_EQ(filesBelow(pages.path()), filesBefore);
    }
}
