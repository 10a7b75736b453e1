#include "browserpane.h"

#include <QUrl>
#include <QWebEngineSettings>

BrowserPane::BrowserPane(QWidget* parent)
    : QWebEngineView(parent)
{
    // Pages that declare no charset are shown as the 8-bit files they are stored as.
    settings()->setDefaultTextEncoding(QStringLiteral("windows-1252"));
}

void BrowserPane::Navigate(const QString& path)
{
    load(QUrl::fromLocalFile(path));
}
