#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Pages and texts that look hand-written: capital tags, CR LF line ends and a few characters
// beyond ASCII, so that the codec does real work.
namespace BenchPage {

// A windows-1252 page of exactly the given number of bytes, as stored on disk.
QByteArray bytes(qsizetype size);

// The same page in UTF-8, which says so, with Polish and Chinese words beside, and of exactly the
// given number of bytes.
QByteArray utf8Bytes(qsizetype size);

// The same page as the code box holds it.
QString text(qsizetype size);

}  // namespace BenchPage

// A program folder of the benchmark's own, holding copies of the pages and pictures that are
// installed beside the program, so that the preview copy it writes is its own.
class BenchFolder {
public:
    BenchFolder();

    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
};
