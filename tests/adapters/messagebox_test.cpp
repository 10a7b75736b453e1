/*
 * Tests what each MessageBox question shows and how the button pressed maps to its result. Three
 * things answer: a ScriptedPerson told in advance which button to press, which records what the
 * box showed; a responder installed on the box, which takes a Message and returns true or false;
 * and the real QMessageBox, found from a zero-delay timer and clicked or keyed. Tests that show
 * the real box hold an Unattended::Typist first.
 */
#include "messagebox.h"
#include "scriptedperson.h"
#include "unattended.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

TEST(MessageBox, InformShowsTheTextWithAnOkButtonOnly)
{
    QWidget owner;
    MessageBox box(&owner);
    ScriptedPerson person;
    person.willPress(QMessageBox::Ok);
    // The one-argument inform leaves the informative text empty. The two-argument form below fills
    // it.
    box.inform(QStringLiteral("The file is too large to open."));
    ASSERT_TRUE(person.messageBoxSeen);
    EXPECT_EQ(person.messageBoxSeen->text, QStringLiteral("The file is too large to open."));
    EXPECT_EQ(person.messageBoxSeen->buttons, QMessageBox::Ok);
    EXPECT_EQ(person.messageBoxSeen->informative, QString());

    person.willPress(QMessageBox::Ok);
    box.inform(QStringLiteral("The file is too large to open."), QStringLiteral("At most 50000 bytes."));
    EXPECT_EQ(person.messageBoxSeen->text, QStringLiteral("The file is too large to open."));
    EXPECT_EQ(person.messageBoxSeen->informative, QStringLiteral("At most 50000 bytes."));
}

TEST(MessageBox, ConfirmTellsOkFromCancel)
{
    QWidget owner;
    MessageBox box(&owner);
    // Each pass has its own ScriptedPerson. Both expect the Ok and Cancel pair whichever is
    // pressed.
    for (const auto button : {QMessageBox::Ok, QMessageBox::Cancel}) {
        ScriptedPerson person;
        person.willPress(button);
        EXPECT_EQ(box.confirm(QStringLiteral("Go on?")), button == QMessageBox::Ok);
        ASSERT_TRUE(person.messageBoxSeen);
        EXPECT_EQ(person.messageBoxSeen->buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
}

TEST(MessageBox, ChooseTellsOkTheAlternativeAndCancelApart)
{
    const Unattended::Typist typist;
    QWidget owner;
    MessageBox box(&owner);
    struct Case {
        const char* pressed;
        MessageBox::Answer::Button answer;
    };
    const Case cases[] = {
        {"OK", MessageBox::Answer::Ok},
        {"Save as UTF-8", MessageBox::Answer::Alternative},
        {"Cancel", MessageBox::Answer::Cancel},
    };
    for (const Case& c : cases) {
        QStringList captions;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* button : shown->buttons()) {
                // The '&' that marks a keyboard shortcut is removed before comparing, so a caption
                // matches with or without one.
                captions << button->text().remove(u'&');
                if (captions.back() == QLatin1String(c.pressed))
                    pressed = button;
            }
            ASSERT_NE(pressed, nullptr) << c.pressed;
            pressed->click();
        });
        EXPECT_EQ(box.choose(QStringLiteral("Which?"), QStringLiteral("Save as UTF-8")), c.answer) << c.pressed;
        captions.sort();
        // Sorting makes the check independent of the order in which the style lays the buttons
        // out.
        EXPECT_EQ(captions, (QStringList{"Cancel", "OK", "Save as UTF-8"}));
    }
}

// The responder's boolean maps to Ok or Cancel in both choose calls here. Confirm passes an empty
// alternative.
TEST(MessageBox, AResponderThatAnswersTrueOrFalseAnswersOkOrCancel)
{
    QWidget owner;
    MessageBox box(&owner);
    bool ok = true;
    std::vector<MessageBox::Message> asked;
    box.setResponder([&](const MessageBox::Message& message) {
        asked.push_back(message);
        return ok;
    });
    EXPECT_EQ(box.choose(QStringLiteral("Which?"), QStringLiteral("Other")), MessageBox::Answer::Ok);
    ok = false;
    EXPECT_EQ(box.choose(QStringLiteral("Which?"), QStringLiteral("Other")), MessageBox::Answer::Cancel);
    EXPECT_FALSE(box.confirm(QStringLiteral("Go on?")));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].alternative, QStringLiteral("Other"));
    // Asked[2] is the confirm call, which offers no alternative.
    EXPECT_TRUE(asked[2].alternative.isEmpty());
}

TEST(MessageBox, AskTellsYesFromNoAndYesIsTheDefault)
{
    const Unattended::Typist typist;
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
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        // Return presses the default button. Ask returning true shows that Yes is that default.
        QTest::keyClick(shown, Qt::Key_Return);
        answered = true;
    });
    EXPECT_TRUE(box.ask(QStringLiteral("Restore?")));
    EXPECT_TRUE(answered);
}

// Each case records the default button's caption first, then the others sorted, and presses Return
// or Escape. Every case expects the cancelling answer except Return on the save question.
TEST(MessageBox, TheQuestionsThatGuardAFileHaveTheirButtonsAndTheSafeDefaults)
{
    const Unattended::Typist typist;
    QWidget owner;
    MessageBox box(&owner);
    struct Case {
        const char* what;
        std::function<MessageBox::Answer::Button()> ask;
        Qt::Key key;
        MessageBox::Answer::Button answer;
        QStringList captions;  // the default first
    };
    const QStringList save{"Save", "Cancel", "Don't Save"};
    // The yes-or-no questions are folded into Button through negation so one table holds them all;
    // a false answer is expected to compare as Cancel.
    const Case cases[] = {
        {"save changes, Return", [&] { return box.askToSave("Save changes to Untitled?"); }, Qt::Key_Return,
         MessageBox::Answer::Ok, save},
        {"save changes, Esc", [&] { return box.askToSave("Save changes to Untitled?"); }, Qt::Key_Escape,
         MessageBox::Answer::Cancel, save},
        {"replace, Return", [&] { return MessageBox::Answer::Button(!box.askNoByDefault("Replace?")); },
         Qt::Key_Return, MessageBox::Answer::Cancel, {"No", "Yes"}},
        {"replace, Esc", [&] { return MessageBox::Answer::Button(!box.askNoByDefault("Replace?")); },
         Qt::Key_Escape, MessageBox::Answer::Cancel, {"No", "Yes"}},
        {"overwrite, Return",
         [&] { return MessageBox::Answer::Button(!box.confirmWithCancelByDefault("Changed.", "Overwrite")); },
         Qt::Key_Return, MessageBox::Answer::Cancel, {"Cancel", "Overwrite"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList captions;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            // Every one of these questions must have a default button, since the recorded captions
            // start with it.
            ASSERT_NE(shown->defaultButton(), nullptr);
            captions << shown->defaultButton()->text().remove(u'&');
            QStringList others;
            for (QAbstractButton* button : shown->buttons())
                if (button != shown->defaultButton())
                    others << button->text().remove(u'&');
            others.sort();
            captions << others;
            // The key goes to the box itself, where Return presses the default button and Escape
            // the escape button.
            QTest::keyClick(shown, c.key);
        });
        EXPECT_EQ(c.ask(), c.answer);
        EXPECT_EQ(captions, c.captions);
    }
    // Don't Save is told from Save and Cancel.
    ScriptedPerson person;
    person.willPress(QMessageBox::Discard);
    EXPECT_EQ(box.askToSave("Save changes to Untitled?"), MessageBox::Answer::Alternative);
}
