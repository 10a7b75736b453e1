/*
 * Puts the scripted person in place of the file dialog and message box, by either of two means.
 * Given the adapters, it installs choose and respond as their chooser and responder; these record
 * every request and take queued answers from the front, and the destructor removes them again. For
 * the real dialogs, willAnswerTheFileDialog and willPress post a zero-delay timer that acts on
 * whatever modal dialog is active once events run. These must therefore be called before the
 * command that opens the dialog, whose own event loop then fires the timer. The first such call
 * creates the Typist, after which real dialogs may show.
 */
#include "scriptedperson.h"

#include "form1.h"
#include "waiting.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

// Serves the window's own adapters, CDBAll and MsgBox.
ScriptedPerson::ScriptedPerson(Form1& window)
    : ScriptedPerson(window.CDBAll, window.MsgBox)
{
}

ScriptedPerson::ScriptedPerson(FileDialog* fileDialog, MessageBox* messageBox)
    : dialog(fileDialog)
    , box(messageBox)
{
    dialog->setChooser([this](const FileDialog::Request& request) { return choose(request); });
    box->setResponder([this](const MessageBox::Message& message) { return respond(message); });
}

ScriptedPerson::~ScriptedPerson()
{
    // The QPointer is null once the adapter is gone, so nothing is called on a destroyed object.
    if (dialog)
        dialog->setChooser({});
    if (box)
        box->setResponder({});
}

QStringList ScriptedPerson::messageTexts() const
{
    QStringList texts;
    for (const MessageBox::Message& message : messages)
        texts << message.text;
    return texts;
}

std::optional<QString> ScriptedPerson::choose(const FileDialog::Request& request)
{
    // Recorded before the check, so an unexpected dialog still shows up in asked.
    asked.push_back(request);
    if (answers.empty()) {
        ADD_FAILURE() << "a file dialog nobody expected: " << request.title.toStdString();
        return std::nullopt;
    }
    const std::optional<QString> answer = answers.front();
    answers.pop_front();
    // exchange clears the hook before running it, so it runs once, and a hook that sets a new one
    // leaves that one for the next dialog.
    if (whileTheDialogIsOpen)
        std::exchange(whileTheDialogIsOpen, nullptr)();
    return answer;
}

MessageBox::Answer ScriptedPerson::respond(const MessageBox::Message& message)
{
    messages.push_back(message);
    if (message.asksToSave) {
        if (saveAnswers.empty()) {
            ADD_FAILURE() << "a question nobody expected: " << message.text.toStdString();
            return MessageBox::Answer::Cancel;
        }
        const MessageBox::Answer::Button answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    // The bool becomes the Answer: a plain notice gives true (OK), while a question with a Cancel
    // or Yes/No choice gives okToQuestions.
    return !(message.offersCancel || message.asksYesOrNo) || okToQuestions;
}

void ScriptedPerson::willAnswerTheFileDialog(const std::optional<QString>& name)
{
    // Cleared so the test sees only what this dialog showed, and nothing if none came.
    fileDialogSeen.reset();
    // Created once and kept while the person lives; from then on real dialogs may show.
    if (!typist)
        typist.emplace();
    QTimer::singleShot(0, [this, name] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT returns only from this lambda, so the test itself runs on and fails.
        ASSERT_NE(shown, nullptr) << "no file dialog came";
        auto* nameField = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = shown->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!nameField || !buttons) {
            ADD_FAILURE() << "a file dialog without its name field or buttons";
            // Rejected so that the dialog's event loop ends and the command returns.
            shown->reject();
            return;
        }
        // Taken before anything is typed, to show the name and folder the dialog opened with.
        fileDialogSeen = FileDialogSeen{shown->windowTitle(), nameField->text(), shown->selectedFiles(),
                                        shown->directory().absolutePath()};
        if (!name) {
            QTest::keyClick(shown, Qt::Key_Escape);
            return;
        }
        // Typed with the focus in the name field, as a person types: only then does the dialog let
        // go of the name it started on.
        EXPECT_TRUE(windowActive(shown));
        nameField->setFocus();
        nameField->selectAll();
        QTest::keyClicks(nameField, *name);
        // Clicks each button with the accept role, which chooses the typed name.
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->click();
        }
    });
}

void ScriptedPerson::willPress(QMessageBox::StandardButton button)
{
    messageBoxSeen.reset();
    if (!typist)
        typist.emplace();
    QTimer::singleShot(0, [this, button] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr) << "no message box came";
        // Recorded before the click, while the box still shows its text.
        messageBoxSeen = MessageBoxSeen{shown->text(), shown->informativeText(), shown->standardButtons()};
        shown->button(button)->click();
    });
}
