/*
 * Checks the three MessageBox calls against a ScriptedPerson that is told which button to press
 * and records the box it was shown. inform must offer Ok alone, confirm Ok and Cancel, and ask Yes
 * and No. The last check drives a real modal box with the Return key, to show that Yes is ask's
 * default button.
 */
#include "messagebox.h"
#include "scriptedperson.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <QTimer>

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
        // A fresh ScriptedPerson each round, so messageBoxSeen describes only this round's box.
        ScriptedPerson person;
        person.willPress(button);
        // Each round predicts its result: confirm is true only for Ok, so pressing Cancel must
        // give false.
        EXPECT_EQ(box.confirm(QStringLiteral("Go on?")), button == QMessageBox::Ok);
        ASSERT_TRUE(person.messageBoxSeen);
        EXPECT_EQ(person.messageBoxSeen->buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
}

TEST(MessageBox, AskTellsYesFromNoAndYesIsTheDefault)
{
    QWidget owner;
    MessageBox box(&owner);
    for (const auto button : {QMessageBox::Yes, QMessageBox::No}) {
        ScriptedPerson person;
        person.willPress(button);
        EXPECT_EQ(box.ask(QStringLiteral("Restore?")), button == QMessageBox::Yes);
        ASSERT_TRUE(person.messageBoxSeen);
        EXPECT_EQ(person.messageBoxSeen->buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(person.messageBoxSeen->text, QStringLiteral("Restore?"));
    }
    // Return answers with the default button.
    bool answered = false;
    // The timer fires inside the modal box's event loop; Return presses the default button, so ask
    // returning true shows that Yes is the default.
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        QTest::keyClick(shown, Qt::Key_Return);
        answered = true;
    });
    EXPECT_TRUE(box.ask(QStringLiteral("Restore?")));
    EXPECT_TRUE(answered);
}
