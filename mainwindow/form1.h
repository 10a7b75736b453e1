#pragma once

#include "browserpane.h"
#include "pageencoding.h"

#include <QWidget>

#include <optional>
#include <span>

struct ControlPlace;
class CodeBox;
class CodeKeys;
class FileDialog;
class Form2;
class Form4;
class LineDialog;
class MessageBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class RecoveryKeeper;

// The main window: the code box, the file buttons and the HTML toolbox above, the browser pane below.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const QString& applicationFolder);

    // The controls' places and captions, as the window lays them out.
    static std::span<const ControlPlace> places();
    // The encoding the pane reads a local page in: the one the code box reads it in, so that both
    // show the same characters.
    static QByteArray pageCharset(QByteArrayView bytes);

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

    // Opens the first page as Open does once its dialog has chosen it, and names the others in a
    // message: the pages named on the command line or dropped onto the window.
    void openNamedPages(const QStringList& paths);
    // Says in a message that these pages were not opened.
    void nameUnopenedPages(const QStringList& paths);
    // The code box holds a new document, stored in the encoding given, with nothing unsaved.
    void startDocument(const QString& text, const PageEncoding& encoding);
    // How the document in the code box is stored: the page file and the preview copy are written so.
    const PageEncoding& pageEncoding() const { return documentEncoding; }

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

protected:
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool openPage(const QString& path);
    std::optional<QString> askSavePath();
    bool saveToCaptionOrAsk();
    bool savePage(const QString& path);
    // The document is shown again, at the place it was left, while the caption still names it.
    BrowserPane::Place documentPlace();

    CodeKeys* codeKeys;
    const QString applicationFolder;
    // Before New or Open the box holds a page made here, which is saved as a new page is.
    PageEncoding documentEncoding = PageEncoding::newPage();
    // The caption of the document that the pane last showed; empty when it has shown none since New.
    QString documentShown;
};
