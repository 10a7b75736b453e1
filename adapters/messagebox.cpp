#include "messagebox.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

MessageBox::MessageBox(QWidget* owner)
    : QObject(owner)
    , owner(owner)
{
}

void MessageBox::inform(const QString& text, const QString& informative)
{
    show({.text = text, .offersCancel = false, .informative = informative});
}

bool MessageBox::confirm(const QString& text)
{
    return show({text, true}).button == Answer::Ok;
}

MessageBox::Answer::Button MessageBox::choose(const QString& text, const QString& alternative)
{
    return show({text, true, alternative}).button;
}

bool MessageBox::ask(const QString& text)
{
    return show({.text = text, .offersCancel = false, .asksYesOrNo = true}).button == Answer::Ok;
}

void MessageBox::reportFailure(const QString& what, const QString& path, const QString& reason)
{
    inform(what.arg(QDir::toNativeSeparators(path)) + QStringLiteral("\n\n") + reason);
}

void MessageBox::informOfFiles(const QString& text, const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names += QDir::toNativeSeparators(path);
    inform(text + QStringLiteral("\n\n") + names.join(QLatin1Char('\n')));
}

void MessageBox::setResponder(Responder newResponder)
{
    responder = std::move(newResponder);
}

MessageBox::Answer MessageBox::show(const Message& message)
{
    emit shown();
    if (responder)
        return responder(message);
    const QMessageBox::StandardButton ok = message.asksYesOrNo ? QMessageBox::Yes : QMessageBox::Ok;
    const QMessageBox::StandardButtons buttons = message.asksYesOrNo   ? QMessageBox::Yes | QMessageBox::No
                                                 : message.offersCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                                        : QMessageBox::Ok;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Ostrakite"), message.text, buttons, owner);
    box.setDefaultButton(ok);
    box.setInformativeText(message.informative);
    QPushButton* alternative = nullptr;
    if (!message.alternative.isEmpty())
        alternative = box.addButton(message.alternative, QMessageBox::AcceptRole);
    const int result = box.exec();
    if (alternative && box.clickedButton() == alternative)
        return Answer::Alternative;
    return result == ok ? Answer::Ok : Answer::Cancel;
}
