/*
 * Helpers shared by the recovery tests: a 256-byte string of every value, a reader that parses
 * each *.recovery file of a folder and fails the test for any that does not parse, and a writer
 * that stores a copy through RecoveryStore.
 */
#include "recoverytests.h"

#include "recoverystore.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>

QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes += char(value);
    return bytes;
}

std::vector<RecoveryCopy> copiesIn(const QString& folder)
{
    std::vector<RecoveryCopy> copies;
    for (const QFileInfo& file : QDir(folder).entryInfoList({"*.recovery"}, QDir::Files)) {
        const auto read = RecoveryCopy::fromFile(contents(file.filePath()));
        EXPECT_TRUE(std::holds_alternative<RecoveryCopy>(read)) << file.filePath().toStdString();
        if (std::holds_alternative<RecoveryCopy>(read))
            copies.push_back(std::get<RecoveryCopy>(read));
    }
    return copies;
}

void leaveCopy(const RecoveryCopy& copy, const QString& folder)
{
    RecoveryStore program(folder.isEmpty() ? RecoveryStore::userFolder() : folder);
    // keep gives nullopt on success; ASSERT here ends only this helper, while the failure still
    // marks the calling test.
    ASSERT_EQ(program.keep(copy), std::nullopt);
}
