/*
 * Reads each page named with the check size limit, checks its text and prints each finding on
 * standard output; a page that fails to read is reported on standard error and skipped. Two flags
 * gather the exit status over all pages.
 */
#include "checkcommand.h"

#include "commandline.h"
#include "pagecheck.h"
#include "pagefile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace CheckCommand {

int run(const CommandLine& commandLine)
{
    const QStringList paths = commandLine.pages();
    // Both lists run in the order given, so index i names one page in each.
    const QStringList names = commandLine.pageNames();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    bool unreadable = false;
    bool errors = false;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const PageFile::ReadResult read = PageFile::read(paths[i], PageFile::checkSizeLimit);
        if (read.status != PageFile::ReadResult::Status::Read) {
            const QString reason = read.status == PageFile::ReadResult::Status::TooLarge
                                       ? QStringLiteral("The file is larger than 10 MB, too large to check.")
                                       : read.failure.reason;
            std::fputs(QStringLiteral("%1: %2: %3\n").arg(program, names[i], reason).toLocal8Bit().constData(), stderr);
            unreadable = true;
            continue;
        }
        // The check gets the page's text, its encoding and the folder the page is in.
        const QList<Finding> findings = PageCheck::check({read.text, read.encoding, QFileInfo(paths[i]).absolutePath(), {}});
        for (const Finding& finding : findings) {
            const bool error = finding.severity == Finding::Severity::Error;
            errors = errors || error;
            // For example index.htm:12:5: error: followed by the finding's text.
            std::fputs(QStringLiteral("%1:%2:%3: %4: %5\n")
                           .arg(names[i])
                           .arg(finding.line)
                           .arg(finding.column)
                           .arg(error ? QStringLiteral("error") : QStringLiteral("warning"), finding.text)
                           .toLocal8Bit()
                           .constData(),
                       stdout);
        }
    }
    std::fflush(stdout);
    // An unreadable page outranks errors: a run with both exits 2.
    return unreadable ? 2 : errors ? 1 : 0;
}

}  // namespace CheckCommand
