#include "messagebox.h"
#include "scriptedperson.h"

#include <gtest/gtest.h>

#include <QMessageBox>

TEST(MessageBox, InformShowsTheTextWithAnOkButtonOnly)
{
    QWidget owner;
    MessageBox box(&owner);
    ScriptedPerson person;
    person.willPress(QMessageBox::Ok);
    box.inform(QStringLiteral("The file is too large to open."));
    ASSERT_TRUE(person.messageBoxSeen);
    EXPECT_EQ(person.messageBoxSeen->text, QStringLiteral("The file is too large to open."));
    EXPECT_EQ(person.messageBoxSeen->buttons, QMessageBox::Ok);
}

TEST(MessageBox, ConfirmTellsOkFromCancel)
{
    QWidget owner;
    MessageBox box(&owner);
    for (const auto button : {QMessageBox::Ok, QMessageBox::Cancel}) {
        ScriptedPerson person;
        person.willPress(button);
        EXPECT_EQ(box.confirm(QStringLiteral("Go on?")), button == QMessageBox::Ok);
        ASSERT_TRUE(person.messageBoxSeen);
        EXPECT_EQ(person.messageBoxSeen->buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
}
