#pragma once

#include "browserpane.h"
#include "document.h"

#include <QWidget>

#include <span>

struct ControlPlace;
class CodeBox;
class CodeKeys;
class DesktopBrowser;
class DocumentFiles;
class FileDialog;
class Form2;
class Form4;
class LineDialog;
class MessageBox;
class PageSpelling;
class PaneProfile;
class QComboBox;
class QGroupBox;
class QPushButton;
class RecoveryKeeper;
struct RecoveryCopy;

// The main window: the code box, the file buttons and the HTML toolbox above, the browser pane below.
class Form1 : public QWidget {
    Q_OBJECT
public:
    // The pane shows its pages in the profile, which outlives the window.
    Form1(const QString& applicationFolder, PaneProfile* profile);

    // The controls' places and captions, as the window lays them out.
    static std::span<const ControlPlace> places();

    QGroupBox* FrmTitle;
    BrowserPane* Wbrtest;
    QPushButton* cmdviewnosave;
    QPushButton* Cmdviewsave;
    QGroupBox* FrmCode;
    QPushButton* CmdPrint;
    QGroupBox* FrmToolbox;
    QPushButton* CmdTable;
    QPushButton* CmdScript;
    QPushButton* CmdHtag;
    QComboBox* CboHtags;
    QPushButton* CmdTutorial;
    QPushButton* CmdParatag;
    QPushButton* Cmdbrtag;
    QPushButton* Cmdmailtotag;
    QPushButton* CmdUndtag;
    QPushButton* CmdItalTags;
    QPushButton* CmdBoldTags;
    QPushButton* CmdCenterTag;
    QPushButton* CmdImgTag;
    QPushButton* CMDlinkTag;
    CodeBox* Txthtml;
    QPushButton* CmdNew;
    QPushButton* CmdOpen;
    QPushButton* CmdSave;
    QPushButton* CmdSaveAs;
    QPushButton* Cmdexit;
    FileDialog* CDBAll;
    MessageBox* MsgBox;
    // The recovery copy of the code box's unsaved text.
    RecoveryKeeper* Recovery;
    // Asks Go to line's question in every code box.
    LineDialog* GoToLine;

    // Asks about unsaved changes as Open does, then opens the first page as Open does once its
    // dialog has chosen it, and names the others in a message: the pages named on the command
    // line or dropped onto the window.
    void openNamedPages(const QStringList& paths);
    // Why pages named on the command line or dropped were not opened: only the first one is, or
    // the box holds changes just restored from a recovery copy, which they would have replaced.
    enum class Unopened { OnlyOnePage, ChangesRestored };
    // Says in a message that these pages were not opened, and why.
    void nameUnopenedPages(const QStringList& paths, Unopened why);
    // The page in the code box: its file, how it is stored, what is saved and shown of it.
    const Document& document() const { return page; }

    // Created on first use, then only shown and hidden.
    Form2* TableDialog = nullptr;
    Form4* ScriptDialog = nullptr;

public slots:
    void Form_Load();
    void Cmdexit_Click();

    void CmdNew_Click();
    void CmdOpen_Click();
    void CmdSave_Click();
    void CmdSaveAs_Click();
    void Cmdviewsave_Click();
    void cmdviewnosave_Click();
    void CmdTutorial_Click();
    void CmdPrint_Click();

    void CMDlinkTag_Click();
    void Cmdmailtotag_Click();
    void CmdImgTag_Click();
    void CmdCenterTag_Click();
    void CmdBoldTags_Click();
    void CmdItalTags_Click();
    void Cmdbrtag_Click();
    void CmdUndtag_Click();
    void CmdParatag_Click();
    void CboHtags_Click(int index);
    void CmdHtag_Click();

    void CmdTable_Click();
    void CmdScript_Click();

    // F12: the page's own file in the desktop's default browser, saved first if the person says
    // so, or an untitled page's preview copy.
    void showInDesktopBrowser();

    // What live preview shows as the person types: the box's text as View Below Without Saving
    // Changes shows it, but a preview copy that cannot be written is told in a note that takes no
    // key meant for the page. False when it could not be written.
    bool showWhileTyping();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool openPage(const QString& path);
    // Shows the copy the keeper brings back, as View Below Without Saving Changes shows a page.
    void restore(const RecoveryCopy& copy);
    // The document is shown again at the place it was left, unless it is new to the pane.
    BrowserPane::Place documentPlace();

    CodeKeys* codeKeys;
    const QString applicationFolder;
    Document page;
    DocumentFiles* files;
    DesktopBrowser* browser;
    PageSpelling* spelling;
};
