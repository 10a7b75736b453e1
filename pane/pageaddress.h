#pragma once

#include <QString>
#include <QUrl>

// The addresses under which the browser pane shows local files. The pane never shows a file://
// address: every local file is served through a scheme of the program's own, so that the engine's
// ordinary same-origin rules keep pages apart from each other and from the files they show.
//
// The host of an address is its origin:
// - a page shown in the pane itself has a host of its own for every time the program shows a file
//   ("7.page.arpa"); the pages it links to share it, as a site's pages do;
// - a page shown in a frame has the host of its real path ("f" and a digest), never its framer's;
// - pictures, style sheets, scripts, fonts and media are not shown under this scheme at all, but
//   from the loopback (ResourceServer), an origin the engine keeps every page of the pane out of.
// The path of an address is the file's path; query and fragment are the page's own.
namespace PageAddress {

inline constexpr char scheme[] = "ostrakite";

// The address of a local file as a page shown in the pane, under the given host.
QUrl forFile(const QString& path, const QString& host);

// The host of the number-th file the pane is told to show. Such hosts share one site, so the engine
// keeps using one renderer for them.
QString pageHost(quint64 number);
bool isPageHost(const QString& host);

// The host of a page shown in a frame, from its real path: one origin per file.
QString frameHost(const QString& realPath);

bool isOwn(const QUrl& url);
// The local path an address names; empty for any other address.
QString localPath(const QUrl& url);
// The file: address of the same file, as the pane's users know it; other addresses unchanged.
QUrl toFileUrl(const QUrl& url);
// The same address on another host, query and fragment kept.
QUrl onHost(const QUrl& url, const QString& host);

}  // namespace PageAddress
