#include "caption.h"

#include <gtest/gtest.h>

TEST(Caption, FormsAndPrefix)
{
    EXPECT_EQ(Caption::bare().toStdString(), "Ostrakite");
    EXPECT_EQ(Caption::untitled().toStdString(), "Ostrakite - Untitled");
    EXPECT_EQ(Caption::prefix().size(), 12);
    EXPECT_EQ(Caption::forPath(QStringLiteral("C:\\pages\\a.htm")).toStdString(),
              "Ostrakite - C:\\pages\\a.htm");
}

TEST(Caption, PathRoundTrips)
{
    const QString paths[] = {
        QStringLiteral("C:\\pages\\a.htm"),
        QStringLiteral("/home/ann/pages/a.htm"),
        QStringLiteral("/tmp/with blanks/and  two.htm"),
        QStringLiteral(" leading and trailing blank "),
        QString::fromUtf8("/home/zoë/Ελληνικά/页面.htm"),
        QStringLiteral("untitled"),
        QStringLiteral("Untitled"),
        QStringLiteral("x"),
        QString(300, QChar('p')),
    };
    for (const QString& path : paths) {
        const QString caption = Caption::forPath(path);
        EXPECT_EQ(Caption::pathFrom(caption), path) << path.toStdString();
    }
}

TEST(Caption, OnlyTheExactUntitledCaptionIsUntitled)
{
    struct Case {
        QString caption;
        bool untitled;
        std::optional<QString> target;
    };
    const Case cases[] = {
        {QStringLiteral("Ostrakite - Untitled"), true, std::nullopt},
        {QStringLiteral("Ostrakite - untitled"), false, QStringLiteral("untitled")},
        {QStringLiteral("ostrakite - Untitled"), false, QStringLiteral("Untitled")},
        {QStringLiteral("Ostrakite - Untitled "), false, QStringLiteral("Untitled ")},
        {QStringLiteral("Ostrakite - /a.htm"), false, QStringLiteral("/a.htm")},
        // Before any New or Open: the bare caption names no file, so the dialog must ask.
        {QStringLiteral("Ostrakite"), false, std::nullopt},
        {QStringLiteral("Ostrakite - "), false, std::nullopt},
        {QString(), false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Caption::isUntitled(c.caption), c.untitled) << c.caption.toStdString();
        EXPECT_EQ(Caption::saveTarget(c.caption), c.target) << c.caption.toStdString();
    }
}

TEST(Caption, PathRuleDropsTwelveCharactersWhateverTheyAre)
{
    EXPECT_EQ(Caption::pathFrom(QStringLiteral("123456789012/x.htm")), QStringLiteral("/x.htm"));
    EXPECT_EQ(Caption::pathFrom(QStringLiteral("Ostrakite")), std::nullopt);
}
