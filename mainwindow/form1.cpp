/*
 * The main window builds its widgets under their frames, places them from the layout table and
 * wires each button to a handler. The file work goes to DocumentFiles, the code boxes' keys to
 * CodeKeys and the previews to the browser pane. New, Open and dropped pages ask mayDiscard first;
 * closing asks only when the recovery keeper cannot keep the text. The pane shows unsaved text
 * through the preview copy and shows the page's own file only after a save. The table and script
 * dialogs are made on first use, and their boxes get the same keys and spelling as the main box.
 */
#include "form1.h"

#include "buttonkeys.h"
#include "codebox.h"
#include "codekeys.h"
#include "codeprinter.h"
#include "desktopbrowser.h"
#include "documentfiles.h"
#include "filedialog.h"
#include "form2.h"
#include "form4.h"
#include "formlayout.h"
#include "headingbox.h"
#include "linedialog.h"
#include "livepreview.h"
#include "messagebox.h"
#include "module1.h"
#include "pagedrops.h"
#include "pagefile.h"
#include "pagespelling.h"
#include "pagetexts.h"
#include "rawbytes.h"
#include "recoverykeeper.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QShortcut>

namespace {

// Places in twips; tab is the place in the focus order.
constexpr ControlPlace form1Layout[] = {
    {"FrmTitle", ControlKind::Frame, 0, 3720, 10215, 3735, 2, "Site View"},
    {"Wbrtest", ControlKind::Other, 120, 240, 9975, 3375, 3, nullptr},
    {"cmdviewnosave", ControlKind::Button, 3960, 3240, 3735, 375, 1, "View Below Without Saving Changes"},
    {"Cmdviewsave", ControlKind::Button, 120, 3240, 3735, 375, 0, "View Below and Save File"},
    {"FrmCode", ControlKind::Frame, 0, 0, 10215, 3735, 4, "Code Input"},
    {"CmdPrint", ControlKind::Button, 7920, 480, 975, 375, 5, "Print Code"},
    {"FrmToolbox", ControlKind::Frame, 7800, 240, 2295, 3375, 12, "HTML Toolbox"},
    {"CmdTable", ControlKind::Button, 120, 2400, 2055, 375, 26, "Table Code"},
    {"CmdScript", ControlKind::Button, 120, 2880, 2055, 375, 25, "Script Code"},
    {"CmdHtag", ControlKind::Button, 1680, 1800, 495, 375, 24, "<H>"},
    {"CboHtags", ControlKind::ComboBox, 1200, 1800, 495, 315, 23, "H"},
    {"CmdTutorial", ControlKind::Button, 1200, 240, 975, 375, 22, "Tutorial"},
    {"CmdParatag", ControlKind::Button, 600, 1800, 495, 375, 21, "<P>"},
    {"Cmdbrtag", ControlKind::Button, 1200, 1440, 975, 375, 20, "<BR>"},
    {"Cmdmailtotag", ControlKind::Button, 120, 1080, 975, 375, 19, "E-mail Link "},
    {"CmdUndtag", ControlKind::Button, 120, 1800, 495, 375, 18, "<U>"},
    {"CmdItalTags", ControlKind::Button, 600, 1440, 495, 375, 17, "<I>"},
    {"CmdBoldTags", ControlKind::Button, 120, 1440, 495, 375, 16, "<B>"},
    {"CmdCenterTag", ControlKind::Button, 1200, 1080, 975, 375, 15, "<CENTER>"},
    {"CmdImgTag", ControlKind::Button, 1200, 720, 975, 375, 14, "Image"},
    {"CMDlinkTag", ControlKind::Button, 120, 720, 975, 375, 13, "Link"},
    {"Txthtml", ControlKind::Other, 1200, 240, 6495, 2895, 11, nullptr},
    {"CmdNew", ControlKind::Button, 120, 240, 975, 495, 10, "New"},
    {"CmdOpen", ControlKind::Button, 120, 840, 975, 495, 9, "Open"},
    {"CmdSave", ControlKind::Button, 120, 1440, 975, 495, 8, "Save"},
    {"CmdSaveAs", ControlKind::Button, 120, 2040, 975, 495, 7, "Save As"},
    {"Cmdexit", ControlKind::Button, 120, 2640, 975, 495, 6, "Exit"},
};

// Client size and window place in twips, turned into pixels by FormLayout::pixels.
constexpr int clientWidth = 10230;
constexpr int clientHeight = 7560;
constexpr int windowLeft = 900;
constexpr int windowTop = 855;

using FormLayout::make;

}  // namespace

std::span<const ControlPlace> Form1::places()
{
    return form1Layout;
}

Form1::Form1(const QString& applicationFolder, PaneProfile* profile)
    : applicationFolder(applicationFolder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(page.caption());

    // Each widget gets the object name its layout row uses; ButtonKeys::attach finds the buttons
    // by these names, so renaming one here means renaming it in the tables too.
    FrmCode = make<QGroupBox>(this, "FrmCode");
    Txthtml = make<CodeBox>(FrmCode, "Txthtml");
    CmdNew = make<QPushButton>(FrmCode, "CmdNew");
    CmdOpen = make<QPushButton>(FrmCode, "CmdOpen");
    CmdSave = make<QPushButton>(FrmCode, "CmdSave");
    CmdSaveAs = make<QPushButton>(FrmCode, "CmdSaveAs");
    Cmdexit = make<QPushButton>(FrmCode, "Cmdexit");
    FrmToolbox = make<QGroupBox>(FrmCode, "FrmToolbox");
    CMDlinkTag = make<QPushButton>(FrmToolbox, "CMDlinkTag");
    CmdImgTag = make<QPushButton>(FrmToolbox, "CmdImgTag");
    CmdCenterTag = make<QPushButton>(FrmToolbox, "CmdCenterTag");
    CmdBoldTags = make<QPushButton>(FrmToolbox, "CmdBoldTags");
    CmdItalTags = make<QPushButton>(FrmToolbox, "CmdItalTags");
    CmdUndtag = make<QPushButton>(FrmToolbox, "CmdUndtag");
    Cmdmailtotag = make<QPushButton>(FrmToolbox, "Cmdmailtotag");
    Cmdbrtag = make<QPushButton>(FrmToolbox, "Cmdbrtag");
    CmdParatag = make<QPushButton>(FrmToolbox, "CmdParatag");
    CmdTutorial = make<QPushButton>(FrmToolbox, "CmdTutorial");
    CboHtags = make<HeadingBox>(FrmToolbox, "CboHtags");
    CmdHtag = make<QPushButton>(FrmToolbox, "CmdHtag");
    CmdScript = make<QPushButton>(FrmToolbox, "CmdScript");
    CmdTable = make<QPushButton>(FrmToolbox, "CmdTable");
    CmdPrint = make<QPushButton>(FrmCode, "CmdPrint");
    FrmTitle = make<QGroupBox>(this, "FrmTitle");
    // The browser pane takes the profile, so it is built directly and named by hand.
    Wbrtest = new BrowserPane(profile, FrmTitle);
    Wbrtest->setObjectName(QStringLiteral("Wbrtest"));
    Cmdviewsave = make<QPushButton>(this, "Cmdviewsave");
    cmdviewnosave = make<QPushButton>(this, "cmdviewnosave");
    CDBAll = new FileDialog(this);
    CDBAll->setObjectName(QStringLiteral("CDBAll"));
    MsgBox = new MessageBox(this);
    Recovery = new RecoveryKeeper(Txthtml, page, MsgBox, this);
    // DocumentFiles holds page by reference, so the window's page must live as long as files does.
    files = new DocumentFiles(page, Txthtml, CDBAll, MsgBox, Recovery, applicationFolder, this);
    // From here on the caption follows page whenever the document changes.
    connect(files, &DocumentFiles::changed, this, [this] { setWindowTitle(page.caption()); });
    // A copy the recovery keeper restores arrives through restoring, in restore below.
    connect(Recovery, &RecoveryKeeper::restoring, this, &Form1::restore);
    GoToLine = new LineDialog(this);
    codeKeys = new CodeKeys(this, GoToLine);
    // Only the main box gets serveDocument; the dialogs' boxes get plain serve later.
    codeKeys->serveDocument(Txthtml, Wbrtest, applicationFolder, page);

    FormLayout::apply(this, form1Layout);
    // These buttons overlap the frames and stand in front of them.
    Cmdviewsave->raise();
    cmdviewnosave->raise();
    CmdPrint->raise();
    for (auto* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    resize(FormLayout::pixels(clientWidth), FormLayout::pixels(clientHeight));
    move(FormLayout::pixels(windowLeft), FormLayout::pixels(windowTop));
    // The focus starts on View Below and Save File, tab 0 in the table.
    Cmdviewsave->setFocus();

    // Each button is paired with its handler, so one loop connects every click.
    const std::pair<QPushButton*, void (Form1::*)()> clicks[] = {
        {Cmdexit, &Form1::Cmdexit_Click}, {CmdNew, &Form1::CmdNew_Click}, {CmdOpen, &Form1::CmdOpen_Click},
        {CmdSave, &Form1::CmdSave_Click}, {CmdSaveAs, &Form1::CmdSaveAs_Click},
        {Cmdviewsave, &Form1::Cmdviewsave_Click}, {cmdviewnosave, &Form1::cmdviewnosave_Click},
        {CmdTutorial, &Form1::CmdTutorial_Click}, {CmdPrint, &Form1::CmdPrint_Click},
        {CMDlinkTag, &Form1::CMDlinkTag_Click}, {Cmdmailtotag, &Form1::Cmdmailtotag_Click},
        {CmdImgTag, &Form1::CmdImgTag_Click}, {CmdCenterTag, &Form1::CmdCenterTag_Click},
        {CmdBoldTags, &Form1::CmdBoldTags_Click}, {CmdItalTags, &Form1::CmdItalTags_Click},
        {Cmdbrtag, &Form1::Cmdbrtag_Click}, {CmdUndtag, &Form1::CmdUndtag_Click},
        {CmdParatag, &Form1::CmdParatag_Click}, {CmdHtag, &Form1::CmdHtag_Click},
        {CmdTable, &Form1::CmdTable_Click}, {CmdScript, &Form1::CmdScript_Click},
    };
    for (const auto& [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this, handler);
    // activated fires on the person's choice, not when the index is set in code.
    connect(CboHtags, &QComboBox::activated, this, &Form1::CboHtags_Click);

    ButtonKeys::attach(this);
    browser = new DesktopBrowser(MsgBox, this);
    auto* browserKey = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(browserKey, &QShortcut::activated, this, &Form1::showInDesktopBrowser);
    // ButtonKeys has already set the first lines, so this tooltip reads the button and its key,
    // the F7 hint, then the F12 line.
    Cmdviewsave->setToolTip(tr("%1\n%2 shows the page in the desktop's own browser.")
                                .arg(Cmdviewsave->toolTip(), browserKey->key().toString(QKeySequence::NativeText)));
    new LivePreview(this);
    spelling = new PageSpelling(Txthtml, this);
    // A drop hands its paths to openNamedPages.
    new PageDrops(this, [this](const QStringList& paths) { openNamedPages(paths); });

    // Form_Load runs last, once every widget exists.
    Form_Load();
}

bool Form1::focusNextPrevChild(bool next)
{
    // The window's own order holds the browser pane, whose engine swaps the child that takes its
    // focus as renderers come and go, so Tab follows the layout table rather than the widget chain.
    return FormLayout::moveFocus(this, form1Layout, next) || QWidget::focusNextPrevChild(next);
}

void Form1::Form_Load()
{
    // The start page shows while the code box stays hidden until New, a dropped page or a restored
    // copy shows it.
    Wbrtest->Navigate(PageFile::startPagePath(applicationFolder));
    Txthtml->hide();
}

void Form1::Cmdexit_Click()
{
    close();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The unsaved text is kept for the next start; only when it cannot be is the person asked.
    if (!Recovery->keepNow() && !files->mayDiscard()) {
        // Ignoring the event keeps the window open with its text.
        event->ignore();
        return;
    }
    // Nothing outlives the main window: its dialogs close with it and the program ends.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this)
            window->close();
    event->accept();
    QCoreApplication::quit();
}

void Form1::CmdNew_Click()
{
    if (!files->mayDiscard())
        return;
    Txthtml->show();
    files->startNew();
}

void Form1::CmdOpen_Click()
{
    if (!files->mayDiscard())
        return;
    CDBAll->setDialogTitle(QStringLiteral("Open File"));
    // ShowOpen returns false when no file was chosen; then nothing opens, though mayDiscard may
    // already have saved.
    if (CDBAll->ShowOpen())
        openPage(CDBAll->FileName());
}

void Form1::openNamedPages(const QStringList& paths)
{
    // Only the first path is opened; the rest are named to the person.
    if (paths.isEmpty() || !files->mayDiscard())
        return;
    // As if chosen in the dialog: its next Open starts on this name.
    CDBAll->setFileName(paths.front());
    // The person asked to edit this page, so its code shows, also before the first New.
    if (openPage(paths.front()))
        Txthtml->show();
    // Three dropped pages open the first and name the other two; one page leaves an empty list,
    // which names nothing.
    nameUnopenedPages(paths.sliced(1), Unopened::OnlyOnePage);
}

void Form1::nameUnopenedPages(const QStringList& paths, Unopened why)
{
    if (paths.isEmpty())
        return;
    // The other reason is a restored copy that took the place the dropped pages would have had.
    if (why == Unopened::OnlyOnePage)
        MsgBox->informOfFiles(tr("Only one page is opened at a time, so these were not opened:"), paths);
    else
        MsgBox->informOfFiles(tr("The unsaved changes to %1 were restored, so these pages were not opened in "
                                 "their place; open them once the changes are saved:")
                                  .arg(page.name()),
                              paths);
}

bool Form1::openPage(const QString& path)
{
    const std::optional<QString> preview = files->open(path);
    // Only an open that worked moves the pane; otherwise the person was told and the window stays
    // as it was.
    if (preview)
        Wbrtest->Navigate(*preview, documentPlace(), path);
    return preview.has_value();
}

void Form1::restore(const RecoveryCopy& copy)
{
    Txthtml->show();
    files->restore(copy);
    // Once the copy is in the box, a preview without saving makes the pane show the restored text.
    cmdviewnosave_Click();
}

void Form1::CmdSave_Click()
{
    files->save();
}

void Form1::CmdSaveAs_Click()
{
    files->saveAs();
}

void Form1::Cmdviewsave_Click()
{
    // The pane shows the saved file itself, not a copy; when the save fails or is cancelled the
    // pane stays as it is.
    if (files->save())
        Wbrtest->Navigate(*page.path(), documentPlace());
}

void Form1::cmdviewnosave_Click()
{
    // Box, because a person's click asked for this preview.
    if (const std::optional<QString> preview = files->writePreview(DocumentFiles::Telling::Box))
        Wbrtest->Navigate(*preview, documentPlace(), page.path().value_or(QString()));
}

bool Form1::showWhileTyping()
{
    // Note, because the person may be typing; the result tells the caller whether the pane moved.
    const std::optional<QString> preview = files->writePreview(DocumentFiles::Telling::Note);
    if (preview)
        Wbrtest->Navigate(*preview, documentPlace(), page.path().value_or(QString()));
    return preview.has_value();
}

void Form1::showInDesktopBrowser()
{
    // An untitled page has no file of its own: the browser gets the copy the pane shows.
    if (!page.path()) {
        if (const std::optional<QString> preview = files->writePreview(DocumentFiles::Telling::Box))
            browser->show(*preview);
    } else if (files->mayDiscard()) {
        browser->show(*page.path());
    }
}

BrowserPane::Place Form1::documentPlace()
{
    // page.showAgain picks between keeping the pane's place in the document and starting at its
    // top.
    return page.showAgain() ? BrowserPane::Place::DocumentKept : BrowserPane::Place::DocumentTop;
}

void Form1::CmdTutorial_Click()
{
    Wbrtest->Navigate(PageFile::tutorialPagePath(applicationFolder));
}

void Form1::CmdPrint_Click()
{
    // CodePrinter::print returns a failure text or none; that text goes into the message.
    if (const auto failure = CodePrinter::print(RawBytes::shown(Txthtml->wholeText())))
        MsgBox->inform(tr("The code could not be printed.\n\n%1").arg(*failure));
}

void Form1::CMDlinkTag_Click()
{
    Txthtml->insertAtCaret(PageTexts::fixedSnippet(PageTexts::Snippet::Link));
}

void Form1::Cmdmailtotag_Click()
{
    Txthtml->insertAtCaret(PageTexts::fixedSnippet(PageTexts::Snippet::MailtoLink));
}

void Form1::CmdImgTag_Click()
{
    Txthtml->insertAtCaret(PageTexts::fixedSnippet(PageTexts::Snippet::Image));
}

void Form1::CmdCenterTag_Click()
{
    Txthtml->insertAtCaret(PageTexts::fixedSnippet(PageTexts::Snippet::Center));
}

void Form1::CmdBoldTags_Click()
{
    Txthtml->insertAtCaret(PageTexts::fixedSnippet(PageTexts::Snippet::Bold));
}

void Form1::CmdItalTags_Click()
{
    Txthtml->insertAtCaret(PageTexts::fixedSnippet(PageTexts::Snippet::Italic));
}

void Form1::Cmdbrtag_Click()
{
    Txthtml->insertAtCaret(PageTexts::fixedSnippet(PageTexts::Snippet::LineBreak));
}

void Form1::CmdUndtag_Click()
{
    Txthtml->insertAtCaret(PageTexts::fixedSnippet(PageTexts::Snippet::Underline));
}

void Form1::CmdParatag_Click()
{
    Txthtml->insertAtCaret(PageTexts::fixedSnippet(PageTexts::Snippet::Paragraph));
}

void Form1::CboHtags_Click(int index)
{
    // Indexes 0 to 5 are levels 1 to 6, so index 2 is H3; any other index leaves the level as it
    // was.
    if (index >= 0 && index <= 5)
        Module1::HeadingLevel = index + 1;
}

void Form1::CmdHtag_Click()
{
    // The level is the one last chosen in CboHtags and kept in Module1::HeadingLevel.
    Txthtml->insertAtCaret(PageTexts::heading(Module1::HeadingLevel));
}

void Form1::CmdTable_Click()
{
    // Made on the first click only, so its box gets the keys and spelling once; every click shows
    // it and resets its text to the skeleton, discarding what it held.
    if (!TableDialog) {
        TableDialog = new Form2(Txthtml, this);
        codeKeys->serve(TableDialog->txttable);
        spelling->serve(TableDialog->txttable);
    }
    TableDialog->show();
    TableDialog->txttable->replaceWholeText(PageTexts::tableSkeleton());
}

void Form1::CmdScript_Click()
{
    // Made on the first click only, like the table dialog; every click shows it and puts the
    // script skeleton back in its box.
    if (!ScriptDialog) {
        ScriptDialog = new Form4(Txthtml, this);
        codeKeys->serve(ScriptDialog->TxtScript);
        spelling->serve(ScriptDialog->TxtScript);
    }
    ScriptDialog->show();
    ScriptDialog->TxtScript->replaceWholeText(PageTexts::scriptSkeleton());
}
