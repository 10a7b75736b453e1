#pragma once

#include <QWidget>

#include <span>

struct ControlPlace;
class CodeBox;
class QPushButton;

// The script window: a script is composed here and added to the page in one piece.
class Form4 : public QWidget {
    Q_OBJECT
public:
    // page is the main window's code box that "Add to Page" inserts into.
    Form4(CodeBox* page, QWidget* owner);

    // The controls' places and captions, as the window lays them out.
    static std::span<const ControlPlace> places();

    QPushButton* CmdCancel;
    QPushButton* Cmdadd;
    CodeBox* TxtScript;

public slots:
    void Cmdadd_Click();
    void CmdCancel_Click();

private:
    CodeBox* page;
};
