/*
 * Replaces the view's built-in right-click menu with the engine's standard menu, trimmed to the
 * actions in the offered list. The constructor switches the view to a custom menu policy and sends
 * its request signal to popUp, which builds, filters and shows a fresh menu each time.
 */
#include "panemenu.h"

#include <QMenu>
#include <QWebEngineView>

#include <algorithm>

namespace {

using Action = QWebEnginePage::WebAction;

// Only entries that are the view's own action for one of these kinds stay in the menu.
constexpr Action offered[] = {
    Action::Back, Action::Forward, Action::Stop, Action::Reload,
    Action::Cut, Action::Copy, Action::Paste, Action::PasteAndMatchStyle, Action::Undo, Action::Redo,
    Action::SelectAll, Action::Unselect,
    Action::OpenLinkInThisWindow, Action::CopyLinkToClipboard,
    Action::CopyImageToClipboard, Action::CopyImageUrlToClipboard,
    Action::CopyMediaUrlToClipboard, Action::ToggleMediaControls, Action::ToggleMediaLoop,
    Action::ToggleMediaPlayPause, Action::ToggleMediaMute,
};

}  // namespace

PaneMenu::PaneMenu(QWebEngineView* view)
    : QObject(view)
    , view(view)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &PaneMenu::popUp);
}

void PaneMenu::popUp(const QPoint& at)
{
    QMenu* menu = view->createStandardContextMenu();
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        // Separators are kept here, since collapsing them afterwards tidies the gaps left behind.
        const bool works = action->isSeparator() || std::any_of(std::begin(offered), std::end(offered), [&](Action kept) {
                               return action == view->pageAction(kept);
                           });
        if (!works)
            menu->removeAction(action);
    }
    // The menu folds the separators that the removed entries leave together or at its ends.
    menu->setSeparatorsCollapsible(true);
    menu->popup(view->mapToGlobal(at));
}
