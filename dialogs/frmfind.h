#pragma once

#include <QPointer>
#include <QWidget>

#include <span>

struct ControlPlace;
class CodeBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TextSearch;

// The Find and Replace window: finds and replaces in the code box last worked in. One for the
// program, never modal, hidden and shown again with what it held.
class frmFind : public QWidget {
    Q_OBJECT
public:
    explicit frmFind(QWidget* owner);

    // The controls' places and captions, as the window lays them out.
    static std::span<const ControlPlace> places();

    QLabel* lblFind;
    QLineEdit* TxtFind;
    QLabel* lblReplace;
    QLineEdit* TxtReplace;
    QCheckBox* ChkMatchCase;
    QCheckBox* ChkWholeWord;
    QCheckBox* ChkRegExp;
    QPushButton* CmdFindNext;
    QPushButton* CmdFindPrevious;
    QPushButton* CmdReplace;
    QPushButton* CmdReplaceAll;
    QPushButton* CmdClose;
    // What the last search came to: a wrap round the end, nothing found, a pattern in error.
    QLabel* lblStatus;

    enum class Field { Find, Replace };
    // Shows the window for the box, with the box's selection as the text to find when it lies on
    // one line, and the focus in the field.
    void openOn(CodeBox* box, Field field);
    // Find Next or Find Previous in the box, the window shown or not; with nothing to find yet,
    // the window opens on the box instead.
    void findAgain(CodeBox* box, bool backwards);

public slots:
    void CmdFindNext_Click();
    void CmdFindPrevious_Click();
    void CmdReplace_Click();
    void CmdReplaceAll_Click();
    void CmdClose_Click();

private:
    TextSearch search() const;
    // Whether the search can go ahead; when not, says why.
    bool ready(const TextSearch& search);
    void find(bool backwards);
    // Says what the last search came to, after where its match stands among all ("2 of 5").
    void say(const QString& text, const QString& place = {});
    // Moves the window where it leaves the box in sight, unless it already does.
    void standClearOf(const CodeBox* codeBox);

    QPointer<CodeBox> box;
    // Shown before, where the person may have moved it.
    bool placed = false;
};
