/*
 * Maps bytes 0x80..0x9F through a table and every other byte to its own code point. Decoding
 * indexes the table; encoding and checking search it through byteOf(), so they agree on which
 * characters have a byte and differ only in how they treat one without: report it, refuse the text
 * or drop it.
 */
#include "cp1252.h"

#include <array>

namespace text {
namespace {

// Characters of the bytes 0x80..0x9F. The unassigned bytes keep their own
// code point, which makes the mapping a bijection on all 256 bytes.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte of `c`, or -1 if it has none.
int byteOf(char16_t c)
{
    // U+0080 itself falls through and ends at -1, because byte 0x80 stands for U+20AC; U+0081 is
    // found at index 1 and gives 0x81.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[static_cast<std::size_t>(i)] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

QString fromCp1252(std::string_view bytes)
{
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *dst = out.data();
    for (char ch : bytes) {
        // A plain char may be signed, and a negative value would miss the range test below.
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

bool isCp1252(char16_t c) { return byteOf(c) >= 0; }

qsizetype firstNonCp1252(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!isCp1252(s[i].unicode()))
            return i;
    return -1;
}

std::optional<std::string> toCp1252(const QString &s)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(s.size()));
    for (QChar c : s) {
        const int b = byteOf(c.unicode());
        if (b < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(b));
    }
    return out;
}

std::string toCp1252Lossy(const QString &s)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(s.size()));
    // A character above U+FFFF arrives as two surrogates, neither with a byte, so both are
    // dropped.
    for (QChar c : s) {
        const int b = byteOf(c.unicode());
        if (b >= 0)
            out.push_back(static_cast<char>(b));
    }
    return out;
}

QString keepCp1252(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (isCp1252(c.unicode()))
            out.append(c);
    return out;
}

} // namespace text
