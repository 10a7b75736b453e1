#include "desktopbrowser.h"

#include "messagebox.h"

#include <QProcess>

namespace {

// xdg-open's status when the desktop has nothing that opens the page.
constexpr int noMethodAvailable = 3;

}  // namespace

DesktopBrowser::DesktopBrowser(MessageBox* messages, QObject* parent)
    : QObject(parent)
    , messages(messages)
{
}

void DesktopBrowser::show(const QString& path)
{
    auto* opener = new QProcess(this);
    // Where the desktop has no browser of its own, xdg-open runs one in the foreground: its output
    // goes where the program's own goes, never into a pipe that nobody reads once the program ends.
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(opener, &QProcess::errorOccurred, this, [this, opener, path](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        fail(path, tr("xdg-open could not be started: %1").arg(opener->errorString()));
        opener->deleteLater();
    });
    connect(opener, &QProcess::finished, this, [this, opener, path](int status, QProcess::ExitStatus exit) {
        if (exit != QProcess::NormalExit)
            fail(path, tr("xdg-open stopped before the browser started."));
        else if (status == noMethodAvailable)
            fail(path, tr("No browser is set up on this desktop."));
        else if (status != 0)
            fail(path, tr("xdg-open ended with status %1.").arg(status));
        opener->deleteLater();
    });
    opener->start(QStringLiteral("xdg-open"), {path});
}

void DesktopBrowser::fail(const QString& path, const QString& reason)
{
    messages->reportFailure(tr("The page %1 could not be shown in the desktop's browser."), path, reason);
}
