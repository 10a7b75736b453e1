#include "formlayout.h"

#include <QAbstractButton>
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

}  // namespace

int pixels(int twips)
{
    return twips / 15;
}

namespace {

bool isOfKind(const QWidget* control, ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button:
        return qobject_cast<const QAbstractButton*>(control);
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

}  // namespace

void apply(QWidget* form, std::span<const ControlPlace> places)
{
    std::vector<std::pair<int, QWidget*>> focusOrder;
    for (const ControlPlace& place : places) {
        auto* control = form->findChild<QWidget*>(QString::fromLatin1(place.name));
        Q_ASSERT_X(control && isOfKind(control, place.kind), "FormLayout::apply", place.name);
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
        if (place.tab >= 0 && takesTabFocus(control))
            focusOrder.emplace_back(place.tab, control);
    }
    std::sort(focusOrder.begin(), focusOrder.end());
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder[i - 1].second, focusOrder[i].second);
}

QWidget* nextInFocusOrder(QWidget* form, std::span<const ControlPlace> places, bool next)
{
    std::vector<std::pair<int, QWidget*>> focusOrder;
    for (const ControlPlace& place : places) {
        // Frames are left out: they hold other controls and take no focus themselves.
        auto* control = form->findChild<QWidget*>(QString::fromLatin1(place.name));
        if (place.tab >= 0 && takesTabFocus(control))
            focusOrder.emplace_back(place.tab, control);
    }
    std::sort(focusOrder.begin(), focusOrder.end());
    if (!next)
        std::reverse(focusOrder.begin(), focusOrder.end());

    const QWidget* focus = form->focusWidget();
    const auto holder = std::find_if(focusOrder.begin(), focusOrder.end(), [focus](const auto& entry) {
        return focus && (entry.second == focus || entry.second->isAncestorOf(focus));
    });
    // Without a holder the walk starts at the first control of the order.
    const std::size_t start = holder == focusOrder.end() ? focusOrder.size() - 1 : holder - focusOrder.begin();
    for (std::size_t step = 1; step <= focusOrder.size(); ++step) {
        QWidget* control = focusOrder[(start + step) % focusOrder.size()].second;
        if (control->isVisibleTo(form) && control->isEnabled())
            return control;
    }
    return nullptr;
}

}  // namespace FormLayout
