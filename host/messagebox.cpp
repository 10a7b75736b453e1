#include "messagebox.h"

#include <QMessageBox>

MessageBox::MessageBox(QWidget* owner)
    : QObject(owner)
    , owner(owner)
{
}

void MessageBox::inform(const QString& text)
{
    show({text, false, false});
}

bool MessageBox::confirm(const QString& text)
{
    return show({text, true, false});
}

bool MessageBox::ask(const QString& text)
{
    return show({text, false, true});
}

void MessageBox::setResponder(Responder newResponder)
{
    responder = std::move(newResponder);
}

bool MessageBox::show(const Message& message)
{
    if (responder)
        return responder(message);
    const QMessageBox::StandardButton yes = message.asksYesOrNo ? QMessageBox::Yes : QMessageBox::Ok;
    const QMessageBox::StandardButtons buttons = message.asksYesOrNo   ? QMessageBox::Yes | QMessageBox::No
                                                 : message.offersCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                                        : QMessageBox::Ok;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Ostrakite"), message.text, buttons, owner);
    box.setDefaultButton(yes);
    return box.exec() == yes;
}
