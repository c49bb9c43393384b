// Windows-1252 text of the files against the program's strings.
#include "cp1252.h"

#include <gtest/gtest.h>

using namespace text;

// Converts between Windows-1252 bytes and QString both ways and pins that nothing is silently
// replaced: even bytes without an assigned character survive the round trip, and characters
// without a byte are reported by index or dropped.
TEST(Cp1252, EveryByteDecodesAndEncodesBackToItself)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    const QString decoded = fromCp1252(all);
    ASSERT_EQ(decoded.size(), 256);
    EXPECT_EQ(toCp1252(decoded), all);
}

TEST(Cp1252, GermanAndSpecialCharactersHaveTheirBytes)
{
    struct Case { char16_t c; unsigned char byte; };
    const Case cases[] = {{u'ä', 0xE4}, {u'Ö', 0xD6}, {u'ß', 0xDF}, {u'€', 0x80},
                          {u'„', 0x84}, {u'Š', 0x8A}, {u'Ÿ', 0x9F}, {u'é', 0xE9}};
    for (const Case &c : cases) {
        const auto bytes = toCp1252(QString(QChar(c.c)));
        ASSERT_TRUE(bytes.has_value()) << int(c.c);
        // Plain char may be signed, and 0xE4 would then compare as a negative number.
        EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), c.byte) << int(c.c);
        EXPECT_EQ(fromCp1252(*bytes), QString(QChar(c.c)));
    }
}

TEST(Cp1252, CharactersOutsideAreReportedNeverReplaced)
{
    const QString polish = QStringLiteral("Łódź");
    EXPECT_FALSE(toCp1252(polish).has_value());
    EXPECT_EQ(firstNonCp1252(polish), 0);
    EXPECT_EQ(firstNonCp1252(QStringLiteral("Müller")), -1);
    EXPECT_EQ(firstNonCp1252(QStringLiteral("ab\u20BDc")), 2);
    EXPECT_EQ(keepCp1252(QStringLiteral("Łódź")), QStringLiteral("ód"));
    // The emoji takes two QChars, a surrogate pair, and both halves must go.
    EXPECT_EQ(toCp1252Lossy(QStringLiteral("a\U0001F600b")), "ab");
}
