/*
 * Binds a fixed table of keys to main-window buttons found by object name. Each key becomes a
 * shortcut on the whole window that clicks its button, and the button's tooltip gains the key's
 * native name and, for the two view buttons, a line about F7.
 */
#include "buttonkeys.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QShortcut>

namespace ButtonKeys {

namespace {

struct ButtonKey {
    const char* button;
    QKeyCombination key;
    const char* hint = nullptr;  // a second line of the tooltip
};

// Before a page is viewed is when people look for what is wrong with it.
constexpr const char* checkHint = QT_TRANSLATE_NOOP("ButtonKeys", "F7 in the code box checks the page: what is wrong, at its line.");
constexpr ButtonKey keys[] = {
    {"CmdSave", QKeyCombination(Qt::ControlModifier, Qt::Key_S)},
    {"CmdSaveAs", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S)},
    {"CmdOpen", QKeyCombination(Qt::ControlModifier, Qt::Key_O)},
    {"cmdviewnosave", QKeyCombination(Qt::Key_F5), checkHint},
    {"Cmdviewsave", QKeyCombination(Qt::ShiftModifier, Qt::Key_F5), checkHint},
    {"CmdTutorial", QKeyCombination(Qt::Key_F1)},
};

}  // namespace

void attach(QWidget* window)
{
    for (const ButtonKey& buttonKey : keys) {
        // The names in the table must match the object names the window gives its buttons.
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(buttonKey.button));
        auto* shortcut = new QShortcut(QKeySequence(buttonKey.key), window);
        QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
        // The tooltip reads like "Save (Ctrl+S)", with the key spelled the platform's way.
        QString tip = QObject::tr("%1 (%2)").arg(button->text(), shortcut->key().toString(QKeySequence::NativeText));
        if (buttonKey.hint)
            tip += QLatin1Char('\n') + QCoreApplication::translate("ButtonKeys", buttonKey.hint);
        button->setToolTip(tip);
    }
}

}  // namespace ButtonKeys
