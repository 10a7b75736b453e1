#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// The modal message box.
class MessageBox : public QObject {
    Q_OBJECT
public:
    struct Message {
        QString text;
        bool offersCancel;
        QString alternative = {};  // the caption of a third button, when the box offers one
        bool asksYesOrNo = false;  // Yes and No in place of OK and Cancel
        bool asksToSave = false;   // Save, Don't Save and Cancel: OK, the alternative and Cancel
        QString okCaption = {};    // OK's caption, when it says what OK does
        bool cancelIsDefault = false;  // Cancel (or No) is the default button, not OK (or Yes)
        QString informative = {};  // a second, smaller text under the first
    };
    // What the person in front of the box answers; a plain true or false is OK (or Yes)
    // or Cancel (or No).
    struct Answer {
        enum Button { Ok, Cancel, Alternative };
        Answer(bool ok)
            : button(ok ? Ok : Cancel)
        {
        }
        Answer(Button button)
            : button(button)
        {
        }
        Button button;
    };
    using Responder = std::function<Answer(const Message&)>;

    explicit MessageBox(QWidget* owner);

    // A box with an OK button only, and the informative text under the text when there is one.
    void inform(const QString& text, const QString& informative = {});
    // A note with an OK button along the foot of the owner's window, which takes no keyboard focus
    // and waits for no answer: for what the program says of itself while the person may be
    // typing, so that no key meant for the page goes into it or closes it unread. Named "Note".
    void note(const QString& text);
    // A box with OK and Cancel; true when the answer is OK.
    bool confirm(const QString& text);
    // A box with OK, a button with the alternative's caption, and Cancel.
    Answer::Button choose(const QString& text, const QString& alternative);
    // A question with Yes, the default button, and No; true when the answer is Yes.
    bool ask(const QString& text);
    // A question with Yes and No, the default button; true when the answer is Yes.
    bool askNoByDefault(const QString& text);
    // A question with Save, the default button, Don't Save and Cancel, which Esc presses: Ok for
    // Save, Alternative for Don't Save.
    Answer::Button askToSave(const QString& text);
    // A box with a button that does what it says, and Cancel, the default button; true when the
    // answer is that button.
    bool confirmWithCancelByDefault(const QString& text, const QString& okCaption);
    // A box with an OK button that says what failed, with the file as the system writes its
    // name in place of %1, then the system's reason.
    void reportFailure(const QString& what, const QString& path, const QString& reason);
    // A box with an OK button: the text, then the files as the system writes their names, one a line.
    void informOfFiles(const QString& text, const QStringList& paths);

    void setResponder(Responder responder);

signals:
    // A box is about to be shown, before the person answers it.
    void shown();

private:
    Answer show(const Message& message);

    QWidget* owner;
    Responder responder;
};
