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
        bool asksYesOrNo;
    };
    // What the person in front of the box answers: true for OK or Yes.
    using Responder = std::function<bool(const Message&)>;

    explicit MessageBox(QWidget* owner);

    // A box with an OK button only.
    void inform(const QString& text);
    // A box with OK and Cancel; true when the answer is OK.
    bool confirm(const QString& text);
    // A question with Yes, the default button, and No; true when the answer is Yes.
    bool ask(const QString& text);

    void setResponder(Responder responder);

private:
    bool show(const Message& message);

    QWidget* owner;
    Responder responder;
};
