#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>

// What a page shown in the browser pane may load and where it may go, decided in one place.
// A local page is shown as a browser shows a local file: its pictures, style sheets, scripts,
// fonts, media and frames load from beside it and from the web, and its scripts run. Its scripts
// never read a local file or folder, never talk to the person's own machine or private network,
// and the pane never browses the disk or hands an address to another program unasked.
namespace PagePolicy {

using ResourceType = QWebEngineUrlRequestInfo::ResourceType;

// Something a shown page asks the engine to fetch or connect to.
struct Request {
    QUrl url;
    ResourceType type;
    QUrl initiator;  // the origin of the frame that asks; empty for the program's own loads
    QByteArray method = "GET";
};

bool allows(const Request& request);

// The pane or one of its frames going to another address, by a link, a script or a form.
// A mailto address is let through only when a link was clicked: the engine then hands it to the
// mail program.
bool allowsNavigation(const QUrl& url, bool mainFrame, bool linkClicked);

// True for a name or address of the person's own machine or private network: loopback, the
// private IPv4 ranges, link-local and unique-local addresses, and the names that stand for them.
bool isPrivateHost(const QString& host);

}  // namespace PagePolicy
