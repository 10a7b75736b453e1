#include "messagebox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// Answers the real message box once it is up, pressing the given button.
void answerWith(QMessageBox::StandardButton button, QMessageBox::StandardButtons* buttonsSeen, QString* textSeen)
{
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *buttonsSeen = box->standardButtons();
        *textSeen = box->text();
        box->button(button)->click();
    });
}

}  // namespace

TEST(MessageBox, InformShowsTheTextWithAnOkButtonOnly)
{
    QWidget owner;
    MessageBox box(&owner);
    QMessageBox::StandardButtons buttons;
    QString text;
    answerWith(QMessageBox::Ok, &buttons, &text);
    box.inform(QStringLiteral("The file is too large to open."));
    EXPECT_EQ(text, QStringLiteral("The file is too large to open."));
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST(MessageBox, ConfirmTellsOkFromCancel)
{
    QWidget owner;
    MessageBox box(&owner);
    for (const auto button : {QMessageBox::Ok, QMessageBox::Cancel}) {
        QMessageBox::StandardButtons buttons;
        QString text;
        answerWith(button, &buttons, &text);
        EXPECT_EQ(box.confirm(QStringLiteral("Go on?")), button == QMessageBox::Ok);
        EXPECT_EQ(buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
}

TEST(MessageBox, AskTellsYesFromNoAndYesIsTheDefault)
{
    QWidget owner;
    MessageBox box(&owner);
    for (const auto button : {QMessageBox::Yes, QMessageBox::No}) {
        QMessageBox::StandardButtons buttons;
        QString text;
        answerWith(button, &buttons, &text);
        EXPECT_EQ(box.ask(QStringLiteral("Restore?")), button == QMessageBox::Yes);
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(text, QStringLiteral("Restore?"));
    }
    // Return answers with the default button.
    bool answered = false;
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        QTest::keyClick(shown, Qt::Key_Return);
        answered = true;
    });
    EXPECT_TRUE(box.ask(QStringLiteral("Restore?")));
    EXPECT_TRUE(answered);
}
