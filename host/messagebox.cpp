/*
 * Shows each message through show: inform, confirm and choose build a Message and read back the
 * answer's button, and show hands the message to the responder when one is set, or else runs a
 * modal QMessageBox titled Ostrakite over the owner.
 */
#include "messagebox.h"

#include <QMessageBox>
#include <QPushButton>

MessageBox::MessageBox(QWidget* owner)
    : QObject(owner)
    , owner(owner)
{
}

void MessageBox::inform(const QString& text)
{
    show({text, false});
}

bool MessageBox::confirm(const QString& text)
{
    return show({text, true}).button == Answer::Ok;
}

MessageBox::Answer::Button MessageBox::choose(const QString& text, const QString& alternative)
{
    return show({text, true, alternative}).button;
}

void MessageBox::setResponder(Responder newResponder)
{
    responder = std::move(newResponder);
}

MessageBox::Answer MessageBox::show(const Message& message)
{
    // An empty responder function brings the box back.
    if (responder)
        return responder(message);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Ostrakite"), message.text,
                    message.offersCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, owner);
    box.setDefaultButton(QMessageBox::Ok);
    QPushButton* alternative = nullptr;
    if (!message.alternative.isEmpty())
        alternative = box.addButton(message.alternative, QMessageBox::AcceptRole);
    const int result = box.exec();
    // The alternative has AcceptRole, so only clickedButton tells it apart from OK.
    if (alternative && box.clickedButton() == alternative)
        return Answer::Alternative;
    return result == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}
