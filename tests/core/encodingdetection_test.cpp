/*
 * Checks that EncodingDetection::detect names an encoding only when the text gives it enough
 * evidence, and returns nothing otherwise. Real sentences in several encodings must be named. Pure
 * ASCII, a single non-ASCII letter, two syllables, random symbol-heavy bytes, UTF-16 without a
 * byte-order mark and empty input must give nothing.
 */
#include "encodingdetection.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

namespace {

// Encodes a UTF-8 literal in the named encoding through QStringEncoder, giving the bytes a page
// saved in that encoding would hold.
QByteArray in(const char* encoding, const char* text)
{
    QStringEncoder encoder(encoding);
    return encoder(QString::fromUtf8(text));
}

}  // namespace

TEST(EncodingDetection, NamesTheEncodingOfAPageOnlyWhenItIsSure)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* detected;  // nothing when unsure
    };
    const char* const russian = "<p>Осенью начинаются дожди, и дороги становятся грязными.</p>";
    const char* const japanese = "<p>私たちの町の図書館は、駅から歩いて五分ほどの静かな通りにあります。</p>";
    const char* const korean = "<p>우리 동네 시장은 아침 일찍부터 사람들로 붐빈다.</p>";
    // Korean text encoded as EUC-KR must be reported under that name, whatever name the detector
    // uses inside.
    const Case cases[] = {
        {"windows-1251", in("windows-1251", russian), "windows-1251"},
        {"KOI8-R", in("KOI8-R", russian), "KOI8-R"},
        {"Shift_JIS", in("Shift_JIS", japanese), "Shift_JIS"},
        {"EUC-JP", in("EUC-JP", japanese), "EUC-JP"},
        {"EUC-KR, which the detector calls UHC", in("EUC-KR", korean), "EUC-KR"},
        {"ASCII only", "<p>plain text, nothing beyond ASCII at all, however long it is</p>", nullptr},
        {"one letter beyond ASCII", in("windows-1252", "<p>Herr Müller</p>"), nullptr},
        {"two Korean syllables", in("EUC-KR", "<p>한국</p>"), nullptr},
        // Typed at random from four characters, as a test does: no words at all, which the detector
        // took for ISO-8859-2 and windows-1250.
        {"C1 controls in the encoding named", "<p>\x93\x80=\x94Z\xE9\x80\x93" "a\x94\x94\x80/\x93\xE9\x94\x80</p>",
         nullptr},
        {"symbols more than letters", "<p> \xE9\xE9" "7\x93Z \x80\x94\x93\x80" "aZ\xE9" "7a\x93\x80</p>", nullptr},
        {"UTF-16 without a byte-order mark", in("UTF-16LE", russian), nullptr},
        {"nothing", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto detected = EncodingDetection::detect(c.bytes);
        if (c.detected) {
            ASSERT_TRUE(detected);
            EXPECT_EQ(detected->toStdString(), c.detected);
        } else {
            // A gtest message is only evaluated when the check fails, which here means a name was
            // returned, so the dereference only happens on a value that is present.
            EXPECT_FALSE(detected) << detected->toStdString();
        }
    }
}
