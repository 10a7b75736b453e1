#pragma once

#include <QString>
#include <QTemporaryDir>

// A program folder of a test's own, holding copies of the pages that are installed beside the
// program, so that the preview copy a test writes is its own.
class ProgramFolder {
public:
    ProgramFolder();

    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
};
