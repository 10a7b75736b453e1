/*
 * Gathers what PageCheck::check needs for a code box: its text, the document's encoding and the
 * folder that names are resolved against. For the page's own box, while the pane shows that page,
 * it also gathers the addresses that failed to load there. The failed list is emptied at each load
 * start and filled from the pane's resourceFailed signal.
 */
#include "pagechecks.h"

#include "browserpane.h"
#include "codebox.h"
#include "document.h"
#include "pageaddress.h"
#include "pagecheck.h"
#include "pagefile.h"

#include <QDir>
#include <QFileInfo>

PageChecks::PageChecks(QWidget* window, CodeBox* document, BrowserPane* pane, const QString& applicationFolder,
                       const Document& page)
    : QObject(window)
    , document(document)
    , pane(pane)
    , applicationFolder(applicationFolder)
    , page(page)
{
    connect(pane, &BrowserPane::loadStarted, this, [this] { failed.clear(); });
    connect(pane, &BrowserPane::resourceFailed, this, [this](const QUrl& address) {
        failed += PageAddress::isOwn(address) ? PageAddress::localPath(address) : address.toString();
    });
}

QList<Finding> PageChecks::check(const CodeBox* box) const
{
    const QString folder = pageFolder();
    QStringList failedInPreview;
    const QString shown = pane->url().toLocalFile();
    const QString copy = PageFile::previewCopyTarget(applicationFolder);
    // Failures count only for the page's own box, and only when the pane shows the page's file or
    // its preview copy; any other box or shown page gets none.
    if (box == document && !shown.isEmpty() && (shown == copy || shown == page.path())) {
        // A preview copy asks for the page's files beside itself; they are the page's own.
        const QDir copyFolder(QFileInfo(copy).absolutePath());
        for (const QString& address : failed) {
            const QString beside = copyFolder.relativeFilePath(address);
            // For example, with the copy in /a/copy.html, a failed /a/img/x.png becomes img/x.png
            // under the page's folder, while an address outside /a, whose relative path starts
            // with .., is kept as it is.
            const bool besideCopy = shown == copy && QDir::isAbsolutePath(address) && !beside.startsWith(QLatin1String(".."));
            failedInPreview += besideCopy ? QDir(folder).filePath(beside) : address;
        }
    }
    return PageCheck::check({box->wholeText(), page.encoding(), folder, failedInPreview});
}

QString PageChecks::pageFolder() const
{
    return QFileInfo(page.path().value_or(PageFile::previewCopyTarget(applicationFolder))).absolutePath();
}
