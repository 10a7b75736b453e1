#include "messagebox.h"

#include <QMessageBox>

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
    return show({text, true});
}

void MessageBox::setResponder(Responder newResponder)
{
    responder = std::move(newResponder);
}

bool MessageBox::show(const Message& message)
{
    if (responder)
        return responder(message);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Ostrakite"), message.text,
                    message.offersCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, owner);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}
