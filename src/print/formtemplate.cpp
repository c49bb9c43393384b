/*
 * Turns a form template between its file image and memory, in both directions. OpenFTY loads the
 * file whole and passes its bytes to ReadFTY, which walks them once with a Reader and stops at the
 * first value that does not fit. WriteFTY appends the same values through the put helpers, so its
 * order and that of ReadFTY and readField must change together. Failures leave through fail(),
 * which records kind and position for FtyError::message().
 */
#include "formtemplate.h"

#include "cp1252.h"

#include "inputlimits.h"
#include "wholefile.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace print {
namespace {

// Sequential little-endian reading of a file image. Every read checks what is
// left; a read that does not fit reads nothing and returns false.
class Reader {
public:
    // Borrows the bytes without copying them, so the caller's buffer must outlive the reader.
    explicit Reader(QByteArrayView bytes) : m_data(bytes.data()), m_size(bytes.size()) {}

    qsizetype pos() const { return m_pos; }
    qsizetype left() const { return m_size - m_pos; }

    bool raw(void *dst, qsizetype n)
    {
        // Compared with what is left, not by adding n to the position, so the sum cannot overflow.
        // A failed read leaves the position at the start of the value, which ReadFTY reports for
        // the header.
        if (left() < n)
            return false;
        std::memcpy(dst, m_data + m_pos, std::size_t(n));
        m_pos += n;
        return true;
    }

    bool u8(std::uint8_t &v) { return raw(&v, 1); }

    bool i32(std::int32_t &v)
    {
        unsigned char b[4];
        if (!raw(b, 4))
            return false;
        // Assembled from unsigned bytes, so the result does not depend on the host's byte order:
        // 35 7E 0B 00 gives 0x000B7E35, the magic 753205.
        v = static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8
                                      | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24);
        return true;
    }

    bool f64(double &v)
    {
        unsigned char b[8];
        if (!raw(b, 8))
            return false;
        std::uint64_t u = 0;
        // From the last byte down, so that b[7] ends up as the most significant one.
        for (int i = 7; i >= 0; --i)
            u = (u << 8) | b[i];
        std::memcpy(&v, &u, 8);
        return true;
    }

    // A text up to its 0 byte, which is consumed. Stops at the end of the
    // data: a text without its 0 byte fails and reads nothing.
    bool text(QString &v)
    {
        const char *start = m_data + m_pos;
        const void *zero = std::memchr(start, 0, std::size_t(left()));
        if (!zero)
            return false;
        const auto n = static_cast<const char *>(zero) - start;
        v = text::fromCp1252(std::string_view(start, std::size_t(n)));
        m_pos += n + 1;
        return true;
    }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// Returns false in every case, so a caller can record the reason and leave in one statement. A
// null `error` drops the details.
bool fail(FtyError *error, FtyError::Kind kind, qsizetype offset, int field = 0,
          QString detail = {})
{
    if (error)
        *error = FtyError{kind, offset, field, std::move(detail)};
    return false;
}

// The && chain is the file order and stops at the first value that does not fit. By then the
// reader may stand in the middle of the record and `f` may be half filled; the caller discards it.
bool readField(Reader &r, TTemplateField &f)
{
    return r.raw(f.nameBlock.data(), qsizetype(f.nameBlock.size())) && r.i32(f.left)
        && r.i32(f.top) && r.i32(f.right) && r.i32(f.bottom) && r.i32(f.font.colour)
        && r.i32(f.font.height) && r.text(f.font.name) && r.u8(f.font.pitch)
        && r.i32(f.font.size) && r.u8(f.font.style);
}

void putI32(QByteArray &out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.append(char((u >> (8 * i)) & 0xFF));
}

void putF64(QByteArray &out, double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        out.append(char((u >> (8 * i)) & 0xFF));
}

void putText(QByteArray &out, const QString &s)
{
    const std::string bytes = text::toCp1252Lossy(s);
    out.append(bytes.data(), qsizetype(bytes.size()));
    out.append('\0');
}

} // namespace

QString FtyError::message() const
{
    switch (kind) {
    case Kind::NotOpened:
        return detail.isEmpty()
            ? QStringLiteral("Die Datei lässt sich nicht öffnen.")
            : QStringLiteral("Die Datei lässt sich nicht öffnen (%1).").arg(detail);
    case Kind::TooLarge:
        return QStringLiteral("Die Datei ist %1.").arg(detail);
    case Kind::WrongMagic:
        return QStringLiteral("Die Datei ist keine Formularvorlage (falsche Kennung am Dateianfang).");
    case Kind::UnsupportedSubFormat:
        return QString::fromUtf16(kUnsupportedSubFormatText);
    case Kind::EndedEarly:
        break;
    }
    if (field > 0)
        return QStringLiteral("Die Datei endet vorzeitig bei Byte %1, in Feld %2.")
            .arg(offset)
            .arg(field);
    return QStringLiteral("Die Datei endet vorzeitig bei Byte %1.").arg(offset);
}

bool ReadFTY(QByteArrayView bytes, TFormTemplate &tmpl, FtyError *error)
{
    ReleaseTemplate(tmpl);
    tmpl = TFormTemplate{};
    Reader r(bytes);

    std::int32_t magic = 0;
    // A file shorter than four bytes also counts as a wrong magic, not as one that ended early.
    if (!r.i32(magic) || magic != kFtyMagic)
        return fail(error, FtyError::Kind::WrongMagic, 0);

    std::int32_t count = 0;
    if (!r.f64(tmpl.pageWidth) || !r.f64(tmpl.pageHeight) || !r.i32(count))
        return fail(error, FtyError::Kind::EndedEarly, r.pos());

    // FieldCount comes from the file: storage grows with the records actually
    // read, never beyond what the bytes that are left could hold.
    if (count > 0) {
        // A count of 1000000 with 620 bytes left reserves 10 records. 62 bytes is the smallest
        // record: an empty font name still has its 0 byte.
        tmpl.fields.reserve(std::size_t(std::min<qsizetype>(
            count, r.left() / qsizetype(kFieldRecordFixedBytes))));
        for (int i = 0; i < count; ++i) {
            // Errors name the start of the record, not the value that failed. With a 24 byte
            // header and a first font name of 4 characters (66 bytes), field 2 starts at byte 90.
            const qsizetype start = r.pos();
            TTemplateField f;
            if (!readField(r, f))
                return fail(error, FtyError::Kind::EndedEarly, start, i + 1);
            tmpl.fields.push_back(std::move(f));
        }
    }

    if (!r.u8(tmpl.subFormat))
        return fail(error, FtyError::Kind::EndedEarly, r.pos());
    // The flag byte is already consumed, hence the position minus 1.
    if (tmpl.subFormat == 0)
        return fail(error, FtyError::Kind::UnsupportedSubFormat, r.pos() - 1);

    // The trailer goes into locals first and reaches `tmpl` only when all four values were read.
    const qsizetype trailer = r.pos();
    QString trailing;
    std::int32_t width = 0, height = 0, reserved = 0;
    if (!r.text(trailing) || !r.i32(width) || !r.i32(height) || !r.i32(reserved))
        return fail(error, FtyError::Kind::EndedEarly, trailer);
    tmpl.trailingText = std::move(trailing);
    tmpl.templateWidth = width;
    tmpl.templateHeight = height;
    tmpl.reserved = reserved;
    return true;
}

bool OpenFTY(const QString &path, TFormTemplate &tmpl, FtyError *error)
{
    // Emptied before the file is touched, so a failed open cannot leave the previous template
    // behind.
    ReleaseTemplate(tmpl);
    tmpl = TFormTemplate{};
    const files::WholeFile file = files::readWholeFile(path, files::maxFileBytes(files::kMaxTemplateBytes));
    if (file.status == files::WholeFile::Status::TooLarge)
        return fail(error, FtyError::Kind::TooLarge, 0, 0, file.reason);
    if (!file.ok())
        return fail(error, FtyError::Kind::NotOpened, 0, 0, file.reason);
    return ReadFTY(file.bytes, tmpl, error);
}

void ReleaseTemplate(TFormTemplate &tmpl)
{
    // Swapping with a temporary frees the storage, which clear() would keep. The page sizes and
    // other values stay; the loaders reset them by assigning a fresh TFormTemplate.
    std::vector<TTemplateField>().swap(tmpl.fields);
}

QByteArray WriteFTY(const TFormTemplate &tmpl)
{
    QByteArray out;
    putI32(out, kFtyMagic);
    putF64(out, tmpl.pageWidth);
    putF64(out, tmpl.pageHeight);
    // The count comes from the vector, so a template read with a negative FieldCount is written
    // with 0.
    putI32(out, tmpl.fieldCount());
    for (const TTemplateField &f : tmpl.fields) {
        out.append(reinterpret_cast<const char *>(f.nameBlock.data()), qsizetype(f.nameBlock.size()));
        putI32(out, f.left);
        putI32(out, f.top);
        putI32(out, f.right);
        putI32(out, f.bottom);
        putI32(out, f.font.colour);
        putI32(out, f.font.height);
        putText(out, f.font.name);
        out.append(char(f.font.pitch));
        putI32(out, f.font.size);
        out.append(char(f.font.style));
    }
    out.append(char(tmpl.subFormat));
    putText(out, tmpl.trailingText);
    putI32(out, tmpl.templateWidth);
    putI32(out, tmpl.templateHeight);
    putI32(out, tmpl.reserved);
    return out;
}

} // namespace print
