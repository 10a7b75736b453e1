#include "pagechecks.h"

#include "browserpane.h"
#include "caption.h"
#include "codebox.h"
#include "pageaddress.h"
#include "pagecheck.h"
#include "pagefile.h"

#include <QDir>
#include <QFileInfo>

PageChecks::PageChecks(QWidget* window, CodeBox* document, BrowserPane* pane, const QString& applicationFolder,
                       std::function<PageEncoding()> encoding)
    : QObject(window)
    , window(window)
    , document(document)
    , pane(pane)
    , applicationFolder(applicationFolder)
    , encoding(std::move(encoding))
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
    if (box == document && !shown.isEmpty() && (shown == copy || shown == Caption::saveTarget(window->windowTitle()))) {
        // A preview copy asks for the page's files beside itself; they are the page's own.
        const QDir copyFolder(QFileInfo(copy).absolutePath());
        for (const QString& address : failed) {
            const QString beside = copyFolder.relativeFilePath(address);
            const bool besideCopy = shown == copy && QDir::isAbsolutePath(address) && !beside.startsWith(QLatin1String(".."));
            failedInPreview += besideCopy ? QDir(folder).filePath(beside) : address;
        }
    }
    return PageCheck::check({box->wholeText(), encoding(), folder, failedInPreview});
}

QString PageChecks::pageFolder() const
{
    const auto page = Caption::saveTarget(window->windowTitle());
    return QFileInfo(page.value_or(PageFile::previewCopyTarget(applicationFolder))).absolutePath();
}
