#pragma once

#include <QString>
#include <QWidget>

#include <span>

// What a control is, so that its caption can be measured before any window is made.
enum class ControlKind { Button, CheckBox, ComboBox, Frame, Label, Other };

// Where a control stands on its window, in twips as the windows were designed: 15 twips to a
// pixel. Controls keep these places when their window is resized.
struct ControlPlace {
    const char* name;
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    int tab;              // place in the focus order; -1 where the control takes no focus
    const char* caption;  // nullptr where the control shows none; a combo box's edit text
};

namespace FormLayout {

int pixels(int twips);

// A control of the given kind on its container, named so that the layout and tests find it.
template <typename Control>
Control* make(QWidget* container, const char* name)
{
    auto* control = new Control(container);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Gives each named child of the form its place, size and caption, and chains the focus order.
void apply(QWidget* form, std::span<const ControlPlace> places);

// Gives the focus to the control after the one holding it (before it, when next is false), in the
// form's focus order. Hidden and disabled controls are passed over, a control whose focus lies on
// a child of its own (the browser pane) counts as holding it, and the order comes round at its
// ends. False when no control can take the focus.
bool moveFocus(QWidget* form, std::span<const ControlPlace> places, bool next);

}  // namespace FormLayout
