/*
 * Clicks Print Code in the main window and checks what reaches the printer and what the person is
 * told. PrintCode builds a window with its own program folder and takes a Seen snapshot of
 * caption, code, view and folder files, so each test can show that printing left them as they
 * were. PrintToPdf needs a scheduler whose default queue writes PDFs into the folder named by
 * CUPS_PDF_OUT. printAndWait compares that folder's PDFs before and after a click and waits until
 * no job is queued. The printouts are read back with pdftotext, pdfinfo and pdffonts.
 */
#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "programfolder.h"
#include "rawbytes.h"
#include "scriptedperson.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWebEngineView>

namespace {

// with-private-cups starts a scheduler of the test's own whose default printer is a cups-pdf
// queue, and names the folder where that queue leaves its PDFs.
QString pdfFolder()
{
    // Empty when the variable is unset, which PrintToPdf takes to mean there is no private
    // printer.
    return qEnvironmentVariable("CUPS_PDF_OUT");
}

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that runs past two minutes yields an empty text, just as one that prints nothing;
    // only standard output is read.
    if (!process.waitForFinished(120000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList pdfs()
{
    return QDir(pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

int pageCount(const QString& pdf)
{
    // MultilineOption lets ^ and $ match at each line of pdfinfo's output, so only the "Pages:"
    // line is picked; a PDF pdfinfo cannot read gives 0.
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
                           .match(output(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The window as a person sees it, to show that printing changed nothing of it.
struct Seen {
    QString caption;
    QString code;
    bool codeVisible;
    QUrl shown;
    QStringList programFiles;
    // The defaulted comparison takes all five members, so a change to any of them fails the
    // EXPECT_EQ checks on seen().
    bool operator==(const Seen&) const = default;
};

class PrintCode : public testing::Test {
protected:
    void SetUp() override
    {
        // The view gets a URL once the window has shown its first page; the snapshots compare that
        // URL.
        ASSERT_TRUE(waitFor([&] { return !form.Wbrtest->url().isEmpty(); }, 10000));
    }

    Seen seen() const
    {
        return {form.windowTitle(), form.Txthtml->wholeText(), form.Txthtml->isVisible(), form.Wbrtest->url(),
                QDir(folder.path()).entryList(QDir::Files)};
    }

    ProgramFolder folder;
    // Declared after folder, so the folder exists before the window is given its path.
    Form1 form{folder.path(), testProfile()};
    ScriptedPerson person{form};
};

class PrintToPdf : public PrintCode {
protected:
    void SetUp() override
    {
        // Skipping in SetUp leaves the test body unrun.
        if (pdfFolder().isEmpty())
            GTEST_SKIP() << "run through tests/printing/with-private-cups, which makes the printer";
        PrintCode::SetUp();
    }

    // Clicks Print Code and waits for the scheduler to finish the job; the new PDF's path.
    QString printAndWait(const QString& code)
    {
        form.Txthtml->replaceWholeText(code);
        const QStringList before = pdfs();
        const Seen beforeClick = seen();
        form.CmdPrint->click();
        // Checked right after the click, before the job is done: a print that is sent raises no
        // message.
        EXPECT_EQ(person.messageTexts(), QStringList());
        EXPECT_EQ(seen(), beforeClick);
        // An empty lpstat -o means no job is queued, but the PDF may come a moment later, so a
        // changed folder is awaited as well.
        const bool done = waitFor(
            [&] { return output(QStringLiteral("lpstat"), {QStringLiteral("-o")}).isEmpty() && pdfs() != before; },
            120000);
        if (!done)
            return {};
        // With {a.pdf} before and {a.pdf, b.pdf} after, only b.pdf is left; none or two new files
        // give an empty path.
        QStringList added = pdfs();
        for (const QString& name : before)
            added.removeAll(name);
        return added.size() == 1 ? QDir(pdfFolder()).filePath(added.first()) : QString();
    }
};

// Each line of the code is in the printout, whole and in order, whatever wrapping or page
// numbers stand between them.
void expectEveryLineInOrder(const QString& printed, const QString& code)
{
    // Blanks are taken out of both sides, so a line broken by wrapping still matches as one run of
    // characters.
    const QString squeezed = withoutBlanks(printed);
    qsizetype from = 0;
    for (const QString& line : code.split(QStringLiteral("\r\n"))) {
        const QString wanted = withoutBlanks(line);
        if (wanted.isEmpty())
            continue;
        const qsizetype at = squeezed.indexOf(wanted, from);
        ASSERT_GE(at, 0) << "missing from the printout: " << line.toStdString();
        from = at + wanted.size();
    }
}

}  // namespace

TEST_F(PrintToPdf, ALineTooLongForThePageWrapsAndIsPrintedWhole)
{
    QString longLine;
    for (int i = 1; i <= 60; ++i)
        // 300 characters, no blank; not hyphens, which pdftotext drops where a line breaks.
        longLine += QStringLiteral("L%1+").arg(i, 3, 10, QChar('0'));
    ASSERT_EQ(longLine.size(), 300);
    const QString code = QStringLiteral("<HTML>\r\n<BODY>\r\n") + longLine + QStringLiteral("\r\n</BODY>\r\n</HTML>");

    const QString pdf = printAndWait(code);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF came out of the printer";
    const QString printed = output(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    expectEveryLineInOrder(printed, code);
    // Wrapped, not run off the edge: the line is spread over several printed lines.
    EXPECT_FALSE(printed.contains(longLine));
    // In the toolkit's default font; font names in a PDF carry no blanks.
    const QString family = withoutBlanks(QFontInfo(QApplication::font()).family());
    EXPECT_TRUE(output(QStringLiteral("pdffonts"), {pdf}).contains(family)) << family.toStdString();
}

TEST_F(PrintToPdf, ALongCodeRunsOnOverSeveralPages)
{
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("<P>Line %1 of the page</P>").arg(i, 3, 10, QChar('0'));
    const QString code = lines.join(QStringLiteral("\r\n"));

    const QString pdf = printAndWait(code);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF came out of the printer";
    // 300 paragraph lines are expected to fill at least three pages.
    EXPECT_GE(pageCount(pdf), 3);
    expectEveryLineInOrder(output(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}), code);
}

TEST_F(PrintToPdf, BytesThePagesEncodingDoesNotReadArePrintedAsTheBoxShowsThem)
{
    const QString code = QStringLiteral("<P>caf") + RawBytes::character(0xE9) + QStringLiteral(" ") +
                         RawBytes::character(0x81) + QStringLiteral("</P>");

    const QString pdf = printAndWait(code);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF came out of the printer";
    const QString printed = output(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // A byte the encoding does not read is expected in the printout as x followed by its
    // hexadecimal value.
    EXPECT_TRUE(printed.contains(QStringLiteral("<P>cafxE9 x81</P>"))) << printed.toStdString();
}

TEST_F(PrintToPdf, APrinterThatRefusesTheJobIsReportedAndNothingChanges)
{
    const QString printer = QPrinterInfo::defaultPrinterName();
    ASSERT_FALSE(printer.isEmpty());
    // cupsreject makes the queue refuse new jobs. cupsaccept is run right after the click, before
    // any assertion can end the test, so the queue does not stay refusing.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cupsreject"), {printer}), 0);
    form.Txthtml->replaceWholeText(QStringLiteral("<HTML></HTML>"));
    const QStringList before = pdfs();
    const Seen beforeClick = seen();

    form.CmdPrint->click();
    QProcess::execute(QStringLiteral("cupsaccept"), {printer});

    ASSERT_EQ(person.messages.size(), 1u);
    EXPECT_TRUE(person.messages[0].text.startsWith(QStringLiteral("The code could not be printed.")))
        << person.messages[0].text.toStdString();
    EXPECT_EQ(seen(), beforeClick);
    EXPECT_EQ(pdfs(), before);
}

// Run with CUPS_SERVER naming a socket where no scheduler listens.
TEST_F(PrintCode, WithNoDefaultPrinterAMessageSaysSoAndNothingChanges)
{
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "this case needs a set-up without printers";
    // New gives the code box a known text before the snapshot is taken.
    form.CmdNew->click();
    const Seen before = seen();

    form.CmdPrint->click();

    EXPECT_EQ(person.messageTexts(), QStringList{QStringLiteral("The code could not be printed.\n\nThere is no default printer.")});
    EXPECT_EQ(seen(), before);
}
