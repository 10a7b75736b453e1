#include "formlayout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace FormLayout {

namespace {

bool takesTabFocus(const QWidget* control)
{
    // The browser pane takes the focus through the child that its engine draws into.
    const QWidget* proxy = control->focusProxy();
    return (control->focusPolicy() & Qt::TabFocus) || (proxy && (proxy->focusPolicy() & Qt::TabFocus));
}

bool isOfKind(const QWidget* control, ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button:
        return qobject_cast<const QAbstractButton*>(control);
    case ControlKind::CheckBox:
        return qobject_cast<const QCheckBox*>(control);
    case ControlKind::ComboBox:
        return qobject_cast<const QComboBox*>(control);
    case ControlKind::Frame:
        return qobject_cast<const QGroupBox*>(control);
    case ControlKind::Label:
        return qobject_cast<const QLabel*>(control);
    case ControlKind::Other:
        return true;
    }
    return false;
}

// The controls that take the focus, in their order; frames hold other controls and take none.
std::vector<QWidget*> focusOrder(QWidget* form, std::span<const ControlPlace> places)
{
    std::vector<std::pair<int, QWidget*>> numbered;
    for (const ControlPlace& place : places) {
        auto* control = form->findChild<QWidget*>(QString::fromLatin1(place.name));
        if (place.tab >= 0 && takesTabFocus(control))
            numbered.emplace_back(place.tab, control);
    }
    std::sort(numbered.begin(), numbered.end());
    std::vector<QWidget*> order;
    for (const auto& [tab, control] : numbered)
        order.push_back(control);
    return order;
}

}  // namespace

int pixels(int twips)
{
    return twips / 15;
}

void apply(QWidget* form, std::span<const ControlPlace> places)
{
    for (const ControlPlace& place : places) {
        auto* control = form->findChild<QWidget*>(QString::fromLatin1(place.name));
        // A table that names a control its form does not hold is a fault of the program's own,
        // checked in every build so that the tests meet it at once.
        if (!control || !isOfKind(control, place.kind))
            qFatal("FormLayout::apply: %s holds no control %s of the kind its table says",
                   qPrintable(form->objectName()), place.name);
        control->setGeometry(pixels(place.left), pixels(place.top), pixels(place.width), pixels(place.height));
        if (place.caption) {
            const QString caption = QString::fromLatin1(place.caption);
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->setText(caption);
            else if (auto* frame = qobject_cast<QGroupBox*>(control))
                frame->setTitle(caption);
            else if (auto* label = qobject_cast<QLabel*>(control))
                label->setText(caption);
            else if (auto* box = qobject_cast<QComboBox*>(control))
                box->setEditText(caption);
        }
    }
    const std::vector<QWidget*> order = focusOrder(form, places);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool moveFocus(QWidget* form, std::span<const ControlPlace> places, bool next)
{
    std::vector<QWidget*> order = focusOrder(form, places);
    if (!next)
        std::reverse(order.begin(), order.end());

    const QWidget* focus = form->focusWidget();
    const auto holder = std::find_if(order.begin(), order.end(), [focus](const QWidget* control) {
        return focus && (control == focus || control->isAncestorOf(focus));
    });
    // Without a holder the walk starts at the first control of the order.
    const std::size_t start = holder == order.end() ? order.size() - 1 : holder - order.begin();
    for (std::size_t step = 1; step <= order.size(); ++step) {
        QWidget* control = order[(start + step) % order.size()];
        if (control->isVisibleTo(form) && control->isEnabled()) {
            control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

}  // namespace FormLayout
