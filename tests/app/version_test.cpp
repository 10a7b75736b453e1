#include "version.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

// The Windows version record is only compiled on Windows, so its template is checked here: it
// carries the one version, in numbers and as --version shows it, and names an icon that is there.
TEST(Version, TheWindowsVersionRecordCarriesTheOneVersion)
{
    QFile file(QStringLiteral(OSTRAKITE_VERSION_RECORD));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString record = QString::fromUtf8(file.readAll());

    const QRegularExpressionMatch numbers =
        QRegularExpression(QStringLiteral("^FILEVERSION (\\d+),(\\d+),(\\d+),0$"), QRegularExpression::MultilineOption)
            .match(record);
    ASSERT_TRUE(numbers.hasMatch()) << record.toStdString();
    EXPECT_TRUE(record.contains(QStringLiteral("\nPRODUCTVERSION %1,%2,%3,0\n")
                                    .arg(numbers.captured(1), numbers.captured(2), numbers.captured(3))));
    EXPECT_EQ(QStringLiteral("%1.%2").arg(numbers.captured(1)).arg(numbers.captured(2).toInt(), 2, 10, QLatin1Char('0')),
              QStringLiteral(OSTRAKITE_VERSION));
    for (const char* key : {"FileVersion", "ProductVersion"}) {
        EXPECT_TRUE(record.contains(QStringLiteral("VALUE \"%1\", \"%2\"").arg(QString::fromLatin1(key),
                                                                              QStringLiteral(OSTRAKITE_VERSION))))
            << key;
    }

    const QRegularExpressionMatch icon = QRegularExpression(QStringLiteral("ICON \"([^\"]+)\"")).match(record);
    ASSERT_TRUE(icon.hasMatch());
    EXPECT_TRUE(QFile::exists(icon.captured(1))) << icon.captured(1).toStdString();
}
