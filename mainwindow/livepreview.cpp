/*
 * Drives live preview with two single-shot timers. Each change in the code box restarts the pause,
 * and when it ends the text is shown, unless the pane is still loading the last showing. In that
 * case loadWait holds the showing until loadFinished or its own timeout, whichever comes first.
 * The loading flag is set after each showing and cleared by loadFinished, so a showing waits only
 * behind the one before it.
 */
#include "livepreview.h"

#include "browserpane.h"
#include "codebox.h"
#include "form1.h"

#include <QPushButton>
#include <QShortcut>

LivePreview::LivePreview(Form1* window)
    : QObject(window)
    , window(window)
{
    setObjectName(QStringLiteral("LivePreview"));
    pause.setSingleShot(true);
    pause.setInterval(pauseMs);
    connect(&pause, &QTimer::timeout, this, &LivePreview::show);
    loadWait.setSingleShot(true);
    loadWait.setInterval(loadWaitMs);
    connect(&loadWait, &QTimer::timeout, this, &LivePreview::showNow);
    connect(window->Txthtml, &CodeBox::textChanging, this, [this] {
        // Changes made while off start nothing; each change restarts the pause, so keys 30 ms
        // apart or closer show once.
        if (on)
            pause.start();
    });
    connect(window->Wbrtest, &QWebEngineView::loadFinished, this, [this] {
        loading = false;
        // A change that came while the pane loaded is shown now.
        if (loadWait.isActive()) {
            loadWait.stop();
            showNow();
        }
    });

    auto* key = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_F5), window);
    connect(key, &QShortcut::activated, this, &LivePreview::toggle);
    QPushButton* view = window->cmdviewnosave;
    view->setToolTip(tr("%1\n%2 turns live preview on and off: the pane follows the typing.")
                         .arg(view->toolTip(), key->key().toString(QKeySequence::NativeText)));
}

void LivePreview::toggle()
{
    // Either way, a showing still waiting is dropped; turning on shows the text at once.
    on = !on;
    pause.stop();
    loadWait.stop();
    if (on)
        showNow();
}

void LivePreview::show()
{
    if (loading) {
        if (!loadWait.isActive())
            loadWait.start();
        return;
    }
    showNow();
}

void LivePreview::showNow()
{
    if (!on)
        return;
    // A preview copy that cannot be written is told once, not at every pause in the typing:
    // live preview turns itself off.
    if (!window->showWhileTyping()) {
        on = false;
        pause.stop();
        loadWait.stop();
    }
    // Only a showing that was made marks the pane as loading; after a failure nothing waits for
    // loadFinished.
    loading = on;
}
