// The template reader against file images built from the layout, byte by byte.
#include "formtemplate.h"
#include "printtestsupport.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace print;
using printtest::FieldBytes;
using testbytes::Bytes;

namespace {

// Feeds template images built in memory to the reader and compares the loaded values, or the
// error's kind, field number and message when the image is damaged. An image is a header, then the
// field records, then a trailer, appended in the order in which the reader consumes them; damage
// comes from a cut, a changed byte or a false field count. Releasing and writing start from a
// template loaded this way. The views own no bytes: a temporary string passed straight into the
// read call lasts until that call ends, but a view kept in a variable would outlive it.
QByteArrayView view(const std::string &s) { return QByteArrayView(s.data(), qsizetype(s.size())); }

FieldBytes payeeField()
{
    FieldBytes f;
    f.left = 935;
    f.top = 1693;
    f.right = 12277;
    f.bottom = 2117;
    f.fontName = "Arial";
    f.colour = 0x00112233;
    f.height = -15;
    f.size = 11;
    f.pitch = 2;
    f.style = 0x05;
    // The name is spelled in single bytes, 0xE4 standing for "ä", so it is 9 bytes long and not
    // the 10 of UTF-8. The hex escape ends at "n" because that is no hex digit.
    f.name = "Empf\xE4nger";
    return f;
}

// Differs from the first field in ways that matter to the reader: a negative coordinate shows that
// the numbers are signed, and the longer font name makes a record of another length.
FieldBytes secondField()
{
    FieldBytes f;
    f.left = -10;
    f.top = 20;
    f.right = 30;
    f.bottom = 40;
    f.fontName = "Courier New";
    return f;
}

std::string twoFieldFile()
{
    Bytes b;
    printtest::appendHeader(b, 148.0, 105.0, 2);
    printtest::appendField(b, payeeField());
    printtest::appendField(b, secondField());
    // Sub-format 1, a non-empty text and 77 are chosen so that each trailer value is
    // distinguishable from a zero left by default.
    printtest::appendTrailer(b, 14800, 10500, 1, "Ende", 77);
    return b.str();
}

} // namespace

TEST(FtyRead, ReadsHeaderFieldsAndTrailer)
{
    TFormTemplate t;
    FtyError e;
    // On failure the reader's own message is printed, which names the byte where reading stopped.
    ASSERT_TRUE(ReadFTY(view(twoFieldFile()), t, &e)) << e.message().toStdString();
    EXPECT_EQ(t.pageWidth, 148.0);
    EXPECT_EQ(t.pageHeight, 105.0);
    ASSERT_EQ(t.fieldCount(), 2);
    const TTemplateField &f = t.fields[0];
    EXPECT_EQ(f.left, 935);
    EXPECT_EQ(f.top, 1693);
    EXPECT_EQ(f.right, 12277);
    EXPECT_EQ(f.bottom, 2117);
    EXPECT_EQ(f.font.colour, 0x00112233);
    EXPECT_EQ(f.font.height, -15);
    EXPECT_EQ(f.font.name, QStringLiteral("Arial"));
    EXPECT_EQ(f.font.pitch, 2);
    EXPECT_EQ(f.font.size, 11);
    EXPECT_EQ(f.font.style, 0x05);
    // The name block is kept as raw bytes with the length in front: byte 0 is 9, the characters
    // start at byte 1, and the fifth of them, 0xE4, is at index 5.
    EXPECT_EQ(f.nameBlock[0], 9);
    EXPECT_EQ(f.nameBlock[5], 0xE4);
    // The second record is found just when the reader steps over the first by its real length,
    // which depends on the font name.
    EXPECT_EQ(t.fields[1].left, -10);
    EXPECT_EQ(t.fields[1].font.name, QStringLiteral("Courier New"));
    EXPECT_EQ(t.subFormat, 1);
    EXPECT_EQ(t.trailingText, QStringLiteral("Ende"));
    EXPECT_EQ(t.templateWidth, 14800);
    EXPECT_EQ(t.templateHeight, 10500);
    EXPECT_EQ(t.reserved, 77);
}

TEST(FtyRead, FontNameOfTwentyCharactersMakesAnEightyTwoByteRecord)
{
    FieldBytes longName = secondField();
    longName.fontName = "ABCDEFGHIJKLMNOPQRST";
    Bytes one;
    printtest::appendField(one, longName);
    // A record takes 62 bytes plus the font name: 62 + 20 = 82 here, 62 + 5 = 67 for "Arial".
    EXPECT_EQ(one.size(), 82u);

    Bytes b;
    printtest::appendHeader(b, 148.0, 105.0, 2);
    // The long record comes first, so that a step of the wrong size would garble the left edge of
    // the field after it.
    printtest::appendField(b, longName);
    printtest::appendField(b, payeeField());
    printtest::appendTrailer(b, 14800, 10500);
    TFormTemplate t;
    ASSERT_TRUE(ReadFTY(view(b.str()), t));
    EXPECT_EQ(t.fields[0].font.name, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(t.fields[1].left, 935);
}

TEST(FtyRead, EmptyFontName)
{
    FieldBytes f = secondField();
    f.fontName = "";
    TFormTemplate t;
    ASSERT_TRUE(ReadFTY(view(printtest::templateBytes({f})), t));
    EXPECT_EQ(t.fields[0].font.name, QString());
    // The trailer's width comes out right, so the empty name was consumed as its 0 byte and
    // nothing more.
    EXPECT_EQ(t.templateWidth, 14800);
}

struct NoFieldsCase {
    const char *name;
    // Written to the header as it is; zero and negative counts alike mean that the trailer follows
    // at once.
    std::int32_t count;
};
class FtyReadNoFields : public testing::TestWithParam<NoFieldsCase> {};

TEST_P(FtyReadNoFields, HeaderThenTrailer)
{
    Bytes b;
    printtest::appendHeader(b, 148.0, 105.0, GetParam().count);
    printtest::appendTrailer(b, 14800, 10500);
    TFormTemplate t;
    ASSERT_TRUE(ReadFTY(view(b.str()), t));
    EXPECT_EQ(t.fieldCount(), 0);
    EXPECT_EQ(t.templateHeight, 10500);
}

INSTANTIATE_TEST_SUITE_P(Fty, FtyReadNoFields,
                         testing::Values(NoFieldsCase{"zero", 0}, NoFieldsCase{"minusOne", -1},
                                         NoFieldsCase{"mostNegative", INT32_MIN}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FtyRead, BytesAfterTheReservedValueAreIgnored)
{
    // The length 8 covers three control bytes, a blank and "more". Surplus bytes are no error, so
    // the file size cannot serve as a check of the content.
    const std::string bytes = twoFieldFile() + std::string("\x01\x02\x03 more", 8);
    TFormTemplate t;
    ASSERT_TRUE(ReadFTY(view(bytes), t));
    EXPECT_EQ(t.fieldCount(), 2);
}

TEST(FtyRead, WrongMagicLeavesTheTemplateEmpty)
{
    std::string bytes = twoFieldFile();
    bytes[0] = '\x36';
    TFormTemplate t;
    // Three stale fields are put in beforehand: the count of 0 below then shows that a failed read
    // clears the target instead of leaving old fields in it.
    t.fields.resize(3);
    FtyError e;
    EXPECT_FALSE(ReadFTY(view(bytes), t, &e));
    EXPECT_EQ(e.kind, FtyError::Kind::WrongMagic);
    EXPECT_EQ(t.fieldCount(), 0);
}

TEST(FtyRead, SubFormatZeroKeepsTheFieldsAndReadsNoTrailer)
{
    Bytes b;
    printtest::appendHeader(b, 148.0, 105.0, 2);
    printtest::appendField(b, payeeField());
    printtest::appendField(b, secondField());
    // The rest of the trailer is present, so the zero width and height below come from stopping at
    // the sub-format and not from missing data.
    printtest::appendTrailer(b, 14800, 10500, 0);
    TFormTemplate t;
    FtyError e;
    EXPECT_FALSE(ReadFTY(view(b.str()), t, &e));
    EXPECT_EQ(e.kind, FtyError::Kind::UnsupportedSubFormat);
    EXPECT_EQ(e.message(),
              QStringLiteral("Von diesem Pagemill 2.0 Kernel-Interface nicht unterstütztes Unterformat."));
    // Fields remain although the call returned false, so a field count above 0 is no sign of
    // success; callers must look at the result.
    EXPECT_EQ(t.fieldCount(), 2);
    EXPECT_EQ(t.templateWidth, 0);
    EXPECT_EQ(t.templateHeight, 0);
}

// Every cut of a good file fails: a file that ends early never loads, and a
// text read stops at the end of the data.
TEST(FtyRead, EveryShortenedFileFails)
{
    const std::string whole = twoFieldFile();
    // The loop ends one byte short of the full length, since the whole file does load.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        TFormTemplate t;
        FtyError e;
        EXPECT_FALSE(ReadFTY(view(whole.substr(0, n)), t, &e)) << "length " << n;
        // With fewer than 4 bytes the magic is incomplete and counts as wrong: length 3 gives
        // WrongMagic, length 4 gives EndedEarly.
        EXPECT_EQ(e.kind, n < 4 ? FtyError::Kind::WrongMagic : FtyError::Kind::EndedEarly)
            << "length " << n;
        EXPECT_LE(t.fieldCount(), 2);
    }
}

struct EndCase {
    const char *name;
    std::size_t cutFromEnd; // bytes taken off a one-field file
    int field;              // field named in the error, 0: none
    const char *message;
};
class FtyReadEndsEarly : public testing::TestWithParam<EndCase> {};

// One field with font name "Arial" (67 bytes) after the 24-byte header:
// the trailer starts at byte 91 with the sub-format byte.
TEST_P(FtyReadEndsEarly, SaysWhere)
{
    const std::string whole = printtest::templateBytes({FieldBytes{}});
    // 105 bytes: the sub-format at byte 91, the empty text's 0 byte at 92, and three 4-byte values
    // from 93 to 104. The cuts below are counted back from this end, so a change to the layout
    // shifts them.
    ASSERT_EQ(whole.size(), 24u + 67u + 1u + 1u + 12u);
    TFormTemplate t;
    FtyError e;
    EXPECT_FALSE(ReadFTY(view(whole.substr(0, whole.size() - GetParam().cutFromEnd)), t, &e));
    EXPECT_EQ(e.kind, FtyError::Kind::EndedEarly);
    EXPECT_EQ(e.field, GetParam().field);
    EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
}

// The byte reported is where the part being read began, not where the data ran out. Cutting 1 byte
// leaves 104, yet the message names 92, the start of the trailing text; both cuts inside the field
// name 24, the start of its record.
INSTANTIATE_TEST_SUITE_P(
    Fty, FtyReadEndsEarly,
    testing::Values(
        // the whole trailer text "" and the three values present but the last byte
        EndCase{"insideReserved", 1, 0, "Die Datei endet vorzeitig bei Byte 92."},
        // the trailing text's 0 byte missing: the text read stops at the end
        EndCase{"trailerTextWithoutZero", 13, 0, "Die Datei endet vorzeitig bei Byte 92."},
        EndCase{"beforeSubFormat", 14, 0, "Die Datei endet vorzeitig bei Byte 91."},
        // the field's last bytes, then its font name's 0 byte, missing
        EndCase{"insideFieldStyle", 15, 1, "Die Datei endet vorzeitig bei Byte 24, in Feld 1."},
        EndCase{"fontNameWithoutZero", 21, 1, "Die Datei endet vorzeitig bei Byte 24, in Feld 1."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FtyRead, HugeFieldCountAllocatesOnlyWhatTheBytesCanHold)
{
    Bytes b;
    printtest::appendHeader(b, 148.0, 105.0, INT32_MAX);
    printtest::appendField(b, secondField());
    printtest::appendTrailer(b, 14800, 10500);
    TFormTemplate t;
    FtyError e;
    EXPECT_FALSE(ReadFTY(view(b.str()), t, &e));
    EXPECT_EQ(e.kind, FtyError::Kind::EndedEarly);
    // Field 1 is complete; the trailer's bytes are then taken for field 2 and are too few for a
    // record.
    EXPECT_EQ(e.field, 2);
    EXPECT_EQ(t.fieldCount(), 1);
    // The space reserved must follow from the bytes present. Trusting the count would ask for
    // INT32_MAX fields before the first one is read.
    EXPECT_LE(t.fields.capacity(), 2u);
}

TEST(FtyOpen, MissingFileIsNotOpened)
{
    QTemporaryDir dir;
    TFormTemplate t;
    FtyError e;
    EXPECT_FALSE(OpenFTY(dir.filePath(QStringLiteral("ueberweisung.fty")), t, &e));
    EXPECT_EQ(e.kind, FtyError::Kind::NotOpened);
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Die Datei lässt sich nicht öffnen")));
    EXPECT_EQ(t.fieldCount(), 0);
}

TEST(FtyOpen, ReadsAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ueberweisung.fty"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string bytes = twoFieldFile();
    f.write(bytes.data(), qint64(bytes.size()));
    // QFile buffers what is written, so the file must be closed before it is opened for reading,
    // or it could appear shortened.
    f.close();
    TFormTemplate t;
    ASSERT_TRUE(OpenFTY(path, t));
    EXPECT_EQ(t.fieldCount(), 2);
}

TEST(FtyRelease, FreesTheFieldsAndMayBeRepeated)
{
    TFormTemplate t;
    ASSERT_TRUE(ReadFTY(view(twoFieldFile()), t));
    ReleaseTemplate(t);
    EXPECT_EQ(t.fieldCount(), 0);
    // Emptying a vector keeps its memory; the capacity of 0 shows that the memory was given back
    // as well.
    EXPECT_EQ(t.fields.capacity(), 0u);
    ReleaseTemplate(t);
    EXPECT_EQ(t.fieldCount(), 0);
}

TEST(FtyWrite, WritesTheFileLayout)
{
    TFormTemplate t;
    ASSERT_TRUE(ReadFTY(view(twoFieldFile()), t));
    const QByteArray written = WriteFTY(t);
    // Comparing bytes covers what the reading test does not look at one by one: a value lost in
    // reading or put elsewhere in writing would change the result.
    EXPECT_EQ(written.toStdString(), twoFieldFile());
}
