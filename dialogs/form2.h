#pragma once

#include <QWidget>

#include <span>

struct ControlPlace;
class CodeBox;
class QPushButton;

// The table window: a table is composed here and added to the page in one piece.
class Form2 : public QWidget {
    Q_OBJECT
public:
    // page is the main window's code box that "Add To Page" inserts into.
    Form2(CodeBox* page, QWidget* owner);

    // The controls' places and captions, as the window lays them out.
    static std::span<const ControlPlace> places();

    QPushButton* CmdCancel;
    QPushButton* Cmdadd;
    QPushButton* cndtrtag;
    QPushButton* cmdtdtag;
    CodeBox* txttable;

public slots:
    void cmdtdtag_Click();
    void cndtrtag_Click();
    void Cmdadd_Click();
    void CmdCancel_Click();

private:
    CodeBox* page;
};
