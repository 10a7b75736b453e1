#pragma once

#include "finding.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <span>

struct ControlPlace;
class CodeBox;
class QLabel;
class QListWidget;
class QPushButton;

// The Page Check window: what the check found in a code box's text, a finding a line. One for the
// program, never modal; Return or a double click on a finding takes the box's caret to its place.
// The places are marked in the box with a hidden indicator, so that they follow the text as it is
// edited after the check.
class frmCheck : public QWidget {
    Q_OBJECT
public:
    explicit frmCheck(QWidget* owner);

    // The controls' places and captions, as the window lays them out.
    static std::span<const ControlPlace> places();

    QLabel* lblSummary;
    QListWidget* LstFindings;
    QPushButton* CmdGoTo;
    QPushButton* CmdClose;

    // Shows the findings in the box's text, the first selected and the list focused, the window
    // standing clear of the box.
    void showFindings(CodeBox* box, const QList<Finding>& findings);
    // The next or the previous finding from the box's caret, round the ends: selected in the list,
    // the box's caret at its place. Whether the box's text has findings shown to step through.
    bool step(CodeBox* box, bool backwards);

public slots:
    void CmdGoTo_Click();
    void CmdClose_Click();

private:
    void goTo(int row);
    void standClearOf(const CodeBox* box);
    void mark();
    // Where each finding's text stands now, in the box's text.
    QList<qsizetype> currentOffsets() const;

    QPointer<CodeBox> box;
    QList<Finding> findings;
};
