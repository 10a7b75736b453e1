#pragma once

#include "filedialog.h"
#include "messagebox.h"
#include "unattended.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class Form1;

// The person in front of the program's file dialog and message box, acting as the test wrote
// beforehand, and noting everything asked.
//
// Attached to a window, it stands behind the adapters' own interface (FileDialog's chooser,
// MessageBox's responder): each file dialog takes the next of `answers`, a path or nothing for
// Cancel, and a dialog for which no answer is left fails the test and is cancelled; each message
// box is answered OK (or Yes), a question Cancel (or No) while `okToQuestions` is false. The
// question whether to save changes takes the next of `saveAnswers`; one for which no answer is
// left fails the test and is cancelled.
//
// In front of the real dialogs, it notes what the next one shows and answers it as a person at the
// keyboard does: it types a name into the file dialog, or presses a button of the message box. From
// the first such answer on, the real dialogs show while it lives; until then a real dialog fails the
// test, naming its question (Unattended).
class ScriptedPerson {
public:
    // For the real dialogs only.
    ScriptedPerson() = default;
    explicit ScriptedPerson(Form1& window);
    ScriptedPerson(FileDialog* dialog, MessageBox* box);
    ~ScriptedPerson();
    ScriptedPerson(const ScriptedPerson&) = delete;
    ScriptedPerson& operator=(const ScriptedPerson&) = delete;

    std::deque<std::optional<QString>> answers;
    bool okToQuestions = true;
    // Ok for Save, Alternative for Don't Save, Cancel.
    std::deque<MessageBox::Answer::Button> saveAnswers;
    // Runs once the person has chosen in the next file dialog and before the command goes on, as
    // another program changing the disk at that moment would.
    std::function<void()> whileTheDialogIsOpen;

    std::vector<FileDialog::Request> asked;
    std::vector<MessageBox::Message> messages;
    QStringList messageTexts() const;

    // What the next real dialog showed when it came up.
    struct FileDialogSeen {
        QString title;
        QString typedName;  // the name field
        QStringList selected;
        QString folder;
    };
    struct MessageBoxSeen {
        QString text;
        QString informative;
        QMessageBox::StandardButtons buttons;
    };
    std::optional<FileDialogSeen> fileDialogSeen;
    std::optional<MessageBoxSeen> messageBoxSeen;

    // The next real file dialog: the name is typed into it and chosen, or without one it is
    // cancelled with Esc.
    void willAnswerTheFileDialog(const std::optional<QString>& name);
    // The next real message box: the button is pressed.
    void willPress(QMessageBox::StandardButton button);

private:
    std::optional<QString> choose(const FileDialog::Request& request);
    MessageBox::Answer respond(const MessageBox::Message& message);

    QPointer<FileDialog> dialog;
    QPointer<MessageBox> box;
    std::optional<Unattended::Typist> typist;
};
