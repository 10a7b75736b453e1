#include "buttonkeys.h"

#include <QPushButton>
#include <QShortcut>

namespace ButtonKeys {

namespace {

struct ButtonKey {
    const char* button;
    QKeyCombination key;
};
constexpr ButtonKey keys[] = {
    {"CmdSave", QKeyCombination(Qt::ControlModifier, Qt::Key_S)},
    {"CmdSaveAs", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S)},
    {"CmdOpen", QKeyCombination(Qt::ControlModifier, Qt::Key_O)},
    {"cmdviewnosave", QKeyCombination(Qt::Key_F5)},
    {"Cmdviewsave", QKeyCombination(Qt::ShiftModifier, Qt::Key_F5)},
    {"CmdTutorial", QKeyCombination(Qt::Key_F1)},
};

}  // namespace

void attach(QWidget* window)
{
    for (const ButtonKey& buttonKey : keys) {
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(buttonKey.button));
        auto* shortcut = new QShortcut(QKeySequence(buttonKey.key), window);
        QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
        button->setToolTip(QObject::tr("%1 (%2)").arg(button->text(), shortcut->key().toString(QKeySequence::NativeText)));
    }
}

}  // namespace ButtonKeys
