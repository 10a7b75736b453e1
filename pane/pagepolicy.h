#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>

// What a page shown in the browser pane may load and where it may go, decided in one place and
// from its arguments alone: it reads no disk and asks no network.
//
// A local page is shown as a browser shows a local file. It is an origin of its own, and the files
// it names load for display only: a picture draws, a style sheet applies, a script runs, a framed
// page shows (in an origin of its own), but no script reads a local file by any path. Local files
// are judged by the ending of their real path, so a file is never taken for what it is not. Scripts
// never read from or send to the person's own machine or private network. Only a local page asks
// for local files, and only the program itself for a page in the pane without one.
namespace PagePolicy {

using ResourceType = QWebEngineUrlRequestInfo::ResourceType;

// What a local file is, by the ending of its real path.
enum class Kind { Missing, Folder, Page, Picture, StyleSheet, Script, Font, Media, Other };
Kind kindOfName(const QString& path);

// A local file as the disk shows it: its real path, symbolic links resolved, and what it is.
// Anything that is not a plain file or a folder (a device, a pipe) counts as missing.
struct LocalFile {
    QString realPath;
    Kind kind = Kind::Missing;
};

// This machine as the network knows it: its names and the addresses of all its interfaces.
struct Machine {
    QStringList names;
    QList<QHostAddress> addresses;
};

// Something a shown page asks the engine to fetch or connect to.
struct Request {
    QUrl url;
    ResourceType type;
    // The origin of the frame that asks. The engine gives none for its own loads (the pane's
    // history, a reload) and none for a frame of no origin (a sandboxed frame, a web page's too).
    QUrl initiator;
    QByteArray method = "GET";
    // The address of the document shown in the pane itself, whose frame or part asks.
    QUrl topDocument{};
    // The pane was told to show this address, or it is in the pane's history.
    bool askedFor = false;
};

struct Decision {
    // Allow: served from the pane's own scheme as it is asked for. Display: served for display
    // only, from an origin no page of the pane has (ResourceServer). Missing: answered as a file
    // that is not there.
    enum class Verdict { Allow, Refuse, Redirect, Display, Missing };
    Verdict verdict;
    QUrl to;  // where a redirect goes

    static Decision allow() { return {Verdict::Allow, {}}; }
    static Decision refuse() { return {Verdict::Refuse, {}}; }
    static Decision redirect(const QUrl& to) { return {Verdict::Redirect, to}; }
    static Decision display() { return {Verdict::Display, {}}; }
    static Decision missing() { return {Verdict::Missing, {}}; }
    bool operator==(const Decision&) const = default;
};

// A request for a local file through the pane's own scheme (PageAddress). newPageHost is the host a
// page gets when it is shown in the pane itself under a host that is not a page's.
Decision decideLocal(const Request& request, const LocalFile& file, const QString& newPageHost);

// A request for anything else: the web, inline content, other schemes.
bool allows(const Request& request, const Machine& machine);

// Whether a request speaks for the web rather than for a local page or a page of the person's own
// network: it names no origin that asks (a frame of no origin, a sandboxed one, has none) or that of
// a web page, or it is made under a web page shown in the pane.
bool isFromTheWeb(const Request& request, const Machine& machine);

// How a request that allows() lets through to a host of the person's machine or network
// (isPrivateHost) gets there. Reach: the proxy lets it through, as the pane itself goes there, or as
// it asks the very host and port that the page shown in the pane comes from. Display: the program
// fetches it on the request's behalf for display only (ResourceServer): a picture, style sheet, font,
// sound, film or frame that a local page or a page of the person's network shows. Refuse: anything
// else, and everything that speaks for the web.
enum class PrivateRoute { Reach, Display, Refuse };
PrivateRoute routeToPrivateHost(const Request& request, const Machine& machine);

// The pane or one of its frames going to another address, by a link, a script or a form.
// A mailto address is let through only when a link was clicked: the engine then hands it to the
// mail program. Local addresses are judged per request by decideLocal.
bool allowsNavigation(const QUrl& url, bool linkClicked);

// The port a connection to a web address goes to: the one it names, else its scheme's.
int webPort(const QUrl& url);

// True for a name or address of the person's own machine or private network: loopback, the
// private and shared IPv4 ranges, link-local and unique-local addresses, the names that stand for
// them, and every name and address of this machine.
bool isPrivateHost(const QString& host, const Machine& machine);
// The same for an address alone.
bool isPrivateAddress(const QHostAddress& address, const Machine& machine);

}  // namespace PagePolicy
