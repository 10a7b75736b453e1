#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A folder that cannot be written while the guard lives; given back writable, so that it can be removed.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path)
        : path(path)
    {
        EXPECT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner)) << path.toStdString();
    }
    ~ReadOnlyFolder()
    {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString path;
};

// Pages of a test's own, in a folder that goes with it.
class Pages {
public:
    QString page(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        put(path, bytes);
        return path;
    }
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
};
