#include "livepreview.h"

#include "codebox.h"
#include "form1.h"
#include "messagebox.h"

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
    connect(window->Txthtml, &CodeBox::textChanging, this, [this] {
        if (on)
            pause.start();
    });

    auto* key = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_F5), window);
    connect(key, &QShortcut::activated, this, &LivePreview::toggle);
    QPushButton* view = window->cmdviewnosave;
    view->setToolTip(tr("%1\n%2 turns live preview on and off: the pane follows the typing.")
                         .arg(view->toolTip(), key->key().toString(QKeySequence::NativeText)));
}

void LivePreview::toggle()
{
    on = !on;
    pause.stop();
    if (on)
        show();
}

void LivePreview::show()
{
    // A preview copy that cannot be written is reported once, not at every pause in the typing:
    // live preview turns itself off.
    const auto failed = connect(window->MsgBox, &MessageBox::shown, this, [this] {
        on = false;
        pause.stop();
    });
    window->cmdviewnosave_Click();
    disconnect(failed);
}
