/*
 * Puts questions and notices to the person, as a modal QMessageBox or, for note, as a frame laid
 * over the foot of the owner's window. Each question builds a Message naming its buttons and
 * passes it to show, which emits shown, then gives it to a responder when one is set, lets
 * Unattended refuse it, or else builds the box and maps the clicked button to Ok, Alternative or
 * Cancel. The public methods reduce that Answer to a bool or a Button.
 */
#include "messagebox.h"

#include "unattended.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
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

void MessageBox::note(const QString& text)
{
    // shown is emitted for a note too; a responder gets it as a Message without Cancel, its answer
    // is dropped and nothing is drawn.
    emit shown();
    if (responder) {
        responder({text, false});
        return;
    }
    // A window of its own would be made the active one as it shows, on some desktops and
    // platforms whatever it asks for, and take the keys; a part of the owner's own window never does.
    auto* note = new QFrame(owner);
    note->setObjectName(QStringLiteral("Note"));
    note->setFrameShape(QFrame::Box);
    note->setAutoFillBackground(true);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setForegroundRole(QPalette::ToolTipText);
    auto* label = new QLabel(text, note);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* ok = new QPushButton(tr("OK"), note);
    // A click closes it and leaves the focus where the typing was.
    ok->setFocusPolicy(Qt::NoFocus);
    // deleteLater frees the frame, and with it the label and the button, once the click is
    // handled.
    connect(ok, &QPushButton::clicked, note, &QObject::deleteLater);
    auto* layout = new QHBoxLayout(note);
    layout->addWidget(label, 1);
    layout->addWidget(ok, 0, Qt::AlignBottom);
    // Along the foot of the window, over what is there, until it is closed.
    const int margin = 8;
    // For an owner 600 pixels wide the note is 584 wide, 8 in from each side.
    const int width = owner->width() - 2 * margin;
    // heightForWidth gives the height the wrapped label needs at that width; when it reports none
    // the size hint is used.
    const int height = note->heightForWidth(width) > 0 ? note->heightForWidth(width) : note->sizeHint().height();
    note->setGeometry(margin, owner->height() - height - margin, width, height);
    // raise puts it above the owner's other children, which it covers.
    note->raise();
    note->show();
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

bool MessageBox::askNoByDefault(const QString& text)
{
    return show({.text = text, .offersCancel = false, .asksYesOrNo = true, .cancelIsDefault = true}).button == Answer::Ok;
}

MessageBox::Answer::Button MessageBox::askToSave(const QString& text)
{
    return show({.text = text, .offersCancel = true, .asksToSave = true}).button;
}

bool MessageBox::confirmWithCancelByDefault(const QString& text, const QString& okCaption)
{
    return show({.text = text, .offersCancel = true, .okCaption = okCaption, .cancelIsDefault = true}).button
           == Answer::Ok;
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
    // A refused box answers Cancel, which every bool method reads as false.
    if (Unattended::refuses(QStringLiteral("the message box \"%1\"").arg(message.text)))
        return Answer::Cancel;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Ostrakite"), message.text, QMessageBox::NoButton, owner);
    QPushButton* ok = nullptr;
    box.setInformativeText(message.informative);
    QPushButton* alternative = nullptr;
    QPushButton* cancel = nullptr;
    // Save buttons take precedence over Yes and No, which take precedence over OK.
    if (message.asksToSave) {
        ok = box.addButton(QMessageBox::Save);
        ok->setText(tr("Save"));
        alternative = box.addButton(QMessageBox::Discard);
        alternative->setText(tr("Don't Save"));
        cancel = box.addButton(QMessageBox::Cancel);
    } else if (message.asksYesOrNo) {
        ok = box.addButton(QMessageBox::Yes);
        cancel = box.addButton(QMessageBox::No);
    } else {
        ok = box.addButton(QMessageBox::Ok);
        if (message.offersCancel)
            cancel = box.addButton(QMessageBox::Cancel);
    }
    // okCaption renames whichever first button was made: Save, Yes or OK.
    if (!message.okCaption.isEmpty())
        ok->setText(message.okCaption);
    // A named alternative is an extra button and becomes the one that answers Alternative.
    if (!message.alternative.isEmpty())
        alternative = box.addButton(message.alternative, QMessageBox::AcceptRole);
    // cancelIsDefault needs a Cancel or No; without one OK stays the default.
    box.setDefaultButton(message.cancelIsDefault && cancel ? cancel : ok);
    // With no Cancel or No, Esc presses OK, so an inform box answers Ok to Esc.
    box.setEscapeButton(cancel ? cancel : ok);
    box.exec();
    if (box.clickedButton() == ok)
        return Answer::Ok;
    if (alternative && box.clickedButton() == alternative)
        return Answer::Alternative;
    // Any button other than OK and the alternative, such as Cancel or No, answers Cancel.
    return Answer::Cancel;
}
