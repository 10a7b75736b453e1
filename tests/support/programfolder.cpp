/*
 * Copies the two pages and two pictures installed beside the test program into a temporary folder
 * of the test's own.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

ProgramFolder::ProgramFolder()
{
    const QDir installed(QCoreApplication::applicationDirPath());
    for (const char* name : {"startpage.htm", "tutorial.htm", "logo.png", "ostrakite.png"})
        QFile::copy(installed.filePath(QString::fromLatin1(name)), dir.filePath(QString::fromLatin1(name)));
}
