#include "recordfiles.h"

#include "bigbuffers.h"
#include "folderlock.h"
#include "inputlimits.h"
#include "pathnames.h"
#include "safewrite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace records {
namespace {

constexpr std::size_t kOffsetsBytes = 128;
static_assert(sizeof(TFieldOffsets) == kOffsetsBytes);

// A 64-bit hash of a whole record file, eight bytes a step in eight
// independent lanes (the mixing of XXH64, each lane's multiplications
// overlapping the others'); several times faster on files of
// megabytes than qHash, which the start and the shutdown each ran over every
// record file. Fed piece by piece, so that a file read straight into its
// records, or a list about to be saved, is hashed without a file image.
class FileHasher {
public:
    void add(const void *data, std::size_t size)
    {
        auto p = static_cast<const unsigned char *>(data);
        m_total += size;
        if (m_pending > 0) {
            const std::size_t n = std::min(size, sizeof m_stripe - m_pending);
            std::memcpy(m_stripe + m_pending, p, n);
            m_pending += n;
            p += n;
            size -= n;
            if (m_pending < sizeof m_stripe)
                return;
            stripe(m_stripe);
            m_pending = 0;
        }
        for (; size >= sizeof m_stripe; p += sizeof m_stripe, size -= sizeof m_stripe)
            stripe(p);
        std::memcpy(m_stripe, p, size);
        m_pending = size;
    }

    std::uint64_t value() const
    {
        std::uint64_t h;
        if (m_total >= sizeof m_stripe) {
            h = rotl(m_v[0], 1) + rotl(m_v[1], 7) + rotl(m_v[2], 12) + rotl(m_v[3], 18) + rotl(m_v[4], 23)
                + rotl(m_v[5], 29) + rotl(m_v[6], 37) + rotl(m_v[7], 43);
            for (std::uint64_t v : m_v)
                h = (h ^ round(0, v)) * kP1 + kP4;
        } else {
            h = kP5;
        }
        h += m_total;
        const unsigned char *p = m_stripe;
        const unsigned char *const end = p + m_pending;
        for (; end - p >= 8; p += 8)
            h = rotl(h ^ round(0, word(p)), 27) * kP1 + kP4;
        for (; p < end; ++p)
            h = rotl(h ^ (std::uint64_t(*p) * kP5), 11) * kP1;
        h ^= h >> 33;
        h *= kP2;
        h ^= h >> 29;
        h *= kP3;
        h ^= h >> 32;
        return h;
    }

private:
    static constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ULL, kP2 = 0xC2B2AE3D27D4EB4FULL,
                                   kP3 = 0x165667B19E3779F9ULL, kP4 = 0x85EBCA77C2B2AE63ULL,
                                   kP5 = 0x27D4EB2F165667C5ULL;
    static std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    static std::uint64_t round(std::uint64_t acc, std::uint64_t input) { return rotl(acc + input * kP2, 31) * kP1; }
    static std::uint64_t word(const unsigned char *p)
    {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    void stripe(const unsigned char *p)
    {
        for (int lane = 0; lane < 8; ++lane)
            m_v[lane] = round(m_v[lane], word(p + 8 * lane));
    }

    std::uint64_t m_v[8] = {kP1 + kP2, kP2, 0, 0 - kP1, kP3, kP4, kP5, kP1 ^ kP3};
    unsigned char m_stripe[64];
    std::size_t m_pending = 0;
    std::uint64_t m_total = 0;
};

std::uint64_t fileHash(QByteArrayView bytes)
{
    FileHasher h;
    h.add(bytes.data(), std::size_t(bytes.size()));
    return h.value();
}

// Sequential little-endian reading of a file image, or of an open regular
// file of a known size straight into the items (the records above all), so
// that no image of the file is held beside them; what is read from the file
// is hashed on the way. Every read checks what is left; a read that does
// not fit marks the file damaged and reads nothing. A file cut short while
// it is read gives what was read whole and is damaged too; a failed read
// notes the system's error.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes), m_size(bytes.size()) {}
    Reader(int fd, std::size_t size) : m_fd(fd), m_size(size) {}

    bool atEnd() const { return m_pos >= m_size; }
    std::size_t left() const { return m_size - m_pos; }
    std::size_t pos() const { return m_pos; }
    bool damaged() const { return !m_detail.isEmpty(); }
    const QString &detail() const { return m_detail; }

    void fail(const char *what)
    {
        if (m_detail.isEmpty())
            m_detail = QStringLiteral("%1 bei Byte %2").arg(QString::fromUtf8(what)).arg(m_pos);
    }

    bool bytes(void *dst, std::size_t n, const char *what) { return take(dst, n, what) == n; }

    // Up to `n` bytes into `dst`: all of them, or (from a file cut short
    // meanwhile) as many as there were. Returns how many.
    std::size_t take(void *dst, std::size_t n, const char *what)
    {
        if (left() < n) {
            fail(what);
            return 0;
        }
        if (m_fd < 0) {
            std::memcpy(dst, m_bytes.data() + m_pos, n);
            m_pos += n;
            keepItem(dst, n);
            return n;
        }
        auto *out = static_cast<char *>(dst);
        std::size_t got = 0;
        while (got < n) {
            if (m_bufferPos == m_bufferEnd) {
                // Large pieces go straight where they belong.
                const std::size_t want = n - got >= sizeof m_buffer ? n - got : sizeof m_buffer;
                char *into = n - got >= sizeof m_buffer ? out + got : m_buffer;
                const std::size_t n2 = readFile(into, std::min(want, m_size - m_filePos));
                if (n2 == 0)
                    break;
                if (into != m_buffer) {
                    m_hash.add(into, n2);
                    got += n2;
                    continue;
                }
                m_hash.add(m_buffer, n2);
                m_bufferPos = 0;
                m_bufferEnd = n2;
            }
            const std::size_t step = std::min(n - got, m_bufferEnd - m_bufferPos);
            std::memcpy(out + got, m_buffer + m_bufferPos, step);
            m_bufferPos += step;
            got += step;
        }
        m_pos += got;
        keepItem(out, got);
        if (got < n)
            fail(what);
        return got;
    }

    // The bytes read besides the records, in file order; nothing when they
    // were more than a file of the longest column width table holds.
    std::optional<QByteArray> items() const
    {
        return m_itemsOverflow ? std::nullopt : std::optional<QByteArray>(m_items);
    }

    // Of a file: the hash of what was read; whether the file proved longer
    // than its size said (it grew while it was read); the system's error of
    // a failed read (0 if none).
    std::uint64_t hash() const { return m_hash.value(); }
    bool grewMeanwhile()
    {
        char extra;
        return m_error == 0 && readFile(&extra, 1) > 0;
    }
    int error() const { return m_error; }

    bool int32(std::int32_t &v, const char *what)
    {
        unsigned char b[4];
        if (!bytes(b, 4, what))
            return false;
        v = static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8
                                      | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24);
        return true;
    }

    bool float64(double &v, const char *what)
    {
        unsigned char b[8];
        if (!bytes(b, 8, what))
            return false;
        std::uint64_t u = 0;
        for (int i = 7; i >= 0; --i)
            u = u << 8 | b[i];
        std::memcpy(&v, &u, 8);
        return true;
    }

    bool offsets(TFieldOffsets &t, const char *what)
    {
        if (left() < kOffsetsBytes) {
            fail(what);
            return false;
        }
        for (auto &x : t.x)
            int32(x, what);
        for (auto &y : t.y)
            int32(y, what);
        return true;
    }

    // Reads `count` records, or as many whole ones as there are.
    template <class Record>
    bool recordsOf(std::int32_t count, std::vector<Record> &out)
    {
        out.clear();
        if (count < 0) {
            fail("negative Anzahl der Datensätze");
            return false;
        }
        std::size_t whole = std::min<std::size_t>(std::size_t(count), left() / sizeof(Record));
        files::resizeFresh(out, whole);
        if (whole > 0) {
            m_inRecords = true;
            const std::size_t got = take(out.data(), whole * sizeof(Record), "Datensätze");
            m_inRecords = false;
            if (got < whole * sizeof(Record)) {
                out.resize(got / sizeof(Record));
                return false;
            }
        }
        if (whole < std::size_t(count)) {
            fail("Datei endet in den Datensätzen");
            return false;
        }
        return true;
    }

    // Column count and widths; width i lands in `widths[i]` while the list
    // has that column, later ones are read and dropped.
    bool columnWidths(std::vector<std::int32_t> &widths)
    {
        std::int32_t count = 0;
        if (!int32(count, "Spaltenanzahl"))
            return false;
        if (count < 0) {
            fail("negative Spaltenanzahl");
            return false;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t w = 0;
            if (!int32(w, "Spaltenbreiten"))
                return false;
            if (std::size_t(i) < widths.size())
                widths[std::size_t(i)] = w;
        }
        return true;
    }

private:
    static constexpr qsizetype kItemsKept = 65536;
    void keepItem(const void *p, std::size_t n)
    {
        if (m_inRecords || m_itemsOverflow)
            return;
        if (m_items.size() + qsizetype(n) > kItemsKept) {
            m_itemsOverflow = true;
            return;
        }
        m_items.append(static_cast<const char *>(p), qsizetype(n));
    }

    // Reads up to `n` bytes of the file at the file's position; 0 at its
    // end or on an error (noted).
    std::size_t readFile(char *into, std::size_t n)
    {
        std::size_t got = 0;
        while (got < n && m_error == 0) {
            const ssize_t r = ::read(m_fd, into + got, n - got);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                m_error = errno;
            if (r <= 0)
                break;
            got += std::size_t(r);
        }
        m_filePos += got;
        return got;
    }

    std::string_view m_bytes;
    int m_fd = -1;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    QString m_detail;
    // Reading from a file: the position in it, the small items' buffer.
    std::size_t m_filePos = 0;
    char m_buffer[4096];
    std::size_t m_bufferPos = 0, m_bufferEnd = 0;
    FileHasher m_hash;
    int m_error = 0;
    bool m_inRecords = false;
    QByteArray m_items;
    bool m_itemsOverflow = false;
};

// Reads and checks the magic. Nothing is changed on a mismatch.
bool magicMatches(Reader &in)
{
    std::int32_t magic = 0;
    return in.int32(magic, "Kennung") && magic == kRecordFileMagic;
}

LoadResult finish(const Reader &in)
{
    if (in.damaged())
        return {LoadStatus::Damaged, in.detail()};
    if (!in.atEnd())
        return {LoadStatus::Damaged,
                QStringLiteral("unerwartete Daten hinter dem Ende bei Byte %1").arg(in.pos())};
    return {LoadStatus::Loaded, {}};
}

// The items that open the domestic and the debit file: count and records.
// False if the file is damaged there.
bool transferHead(Reader &in, TransferFile &into)
{
    std::int32_t count = 0;
    into.records.clear();
    return in.int32(count, "Anzahl der Datensätze") && in.recordsOf(count, into.records);
}

// The two receipt-form settings are one group: both are taken or neither.
bool readBothOrNone(Reader &in, double &form1, double &form2)
{
    double a = 0, b = 0;
    if (!in.float64(a, "Beleg-Einstellungen") || !in.float64(b, "Beleg-Einstellungen"))
        return false;
    form1 = a;
    form2 = b;
    return true;
}

// Little-endian writing of a file image into `Sink::bytes`: Writer builds
// the image, HashWriter only hashes it.
template <class Sink>
class Encoder {
public:

    void int32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
        bytes(b, 4);
    }
    void float64(double v)
    {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, 8);
        char b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = char(u >> (8 * i));
        bytes(b, 8);
    }
    void bytes(const void *p, std::size_t n) { static_cast<Sink *>(this)->bytes(p, n); }
    void offsets(const TFieldOffsets &t)
    {
        for (auto x : t.x)
            int32(x);
        for (auto y : t.y)
            int32(y);
    }
    template <class Record>
    void recordsOf(const std::vector<Record> &rs)
    {
        if (!rs.empty())
            bytes(rs.data(), rs.size() * sizeof(Record));
    }
    void columnWidths(const std::vector<std::int32_t> &widths)
    {
        int32(std::int32_t(widths.size()));
        for (auto w : widths)
            int32(w);
    }
};

class Writer : public Encoder<Writer> {
public:
    explicit Writer(std::size_t size)
    {
        m_out.reserve(qsizetype(files::bigCapacity(size, 1)));
        files::preferHugePages(m_out.constData(), std::size_t(m_out.capacity()));
    }
    void bytes(const void *p, std::size_t n) { m_out.append(static_cast<const char *>(p), qsizetype(n)); }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

// Writes the items to a new file as they come: small ones gathered,
// large ones (the records) straight from where they are, so that no image
// of the file is made.
class FileWriter : public Encoder<FileWriter> {
public:
    explicit FileWriter(files::SafeWrite &out) : m_out(out) {}
    void bytes(const void *p, std::size_t n) { m_out.append(static_cast<const char *>(p), qsizetype(n)); }

private:
    files::SafeWrite &m_out;
};

class HashWriter : public Encoder<HashWriter> {
public:
    void bytes(const void *p, std::size_t n)
    {
        m_hash.add(p, n);
        m_size += n;
    }
    std::uint64_t hash() const { return m_hash.value(); }
    std::size_t size() const { return m_size; }

private:
    FileHasher m_hash;
    std::size_t m_size = 0;
};

// The bytes of every item but the records, in file order.
class ItemsWriter : public Encoder<ItemsWriter> {
public:
    void bytes(const void *p, std::size_t n) { m_out.append(static_cast<const char *>(p), qsizetype(n)); }
    template <class Record>
    void recordsOf(const std::vector<Record> &)
    {
    }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

LoadResult parseFrom(Reader &in, DomesticFile &into)
{
    if (!magicMatches(in))
        return {LoadStatus::WrongMagic, {}};
    if (transferHead(in, into) && in.bytes(into.reserved.data(), 128, "Reserveblock")) {
        // From here on each item or group is read only if the file goes on;
        // one that an older file lacks keeps its value.
        bool ok = in.atEnd() || readBothOrNone(in, into.form1Y, into.form2Y);
        ok = ok && (in.atEnd() || in.columnWidths(into.columnWidths));
        ok = ok && (in.atEnd() || in.offsets(into.offsets, "Feldkorrektur"));
        ok = ok && (in.atEnd() || in.float64(into.leftMargin, "linker Rand"));
        ok = ok && (in.atEnd() || in.float64(into.topMargin, "oberer Rand"));
    }
    return finish(in);
}

LoadResult parseFrom(Reader &in, DebitFile &into)
{
    if (!magicMatches(in))
        return {LoadStatus::WrongMagic, {}};
    if (transferHead(in, into)) {
        // In the debit file even the reserved block may be missing.
        bool ok = in.atEnd() || in.bytes(into.reserved.data(), 128, "Reserveblock");
        ok = ok && (in.atEnd() || in.columnWidths(into.columnWidths));
        (void)(ok && (in.atEnd() || in.offsets(into.offsets, "Feldkorrektur")));
    }
    return finish(in);
}

LoadResult parseFrom(Reader &in, SepaFile &into)
{
    if (!magicMatches(in))
        return {LoadStatus::WrongMagic, {}};
    into.records.clear();
    std::int32_t firstCount = 0; // the count that counts is the second copy
    bool ok = in.int32(firstCount, "Anzahl der Datensätze");
    ok = ok && (in.atEnd() || in.bytes(into.reserved.data(), 128, "Reserveblock"));
    ok = ok && (in.atEnd() || in.columnWidths(into.columnWidths));
    ok = ok && (in.atEnd() || in.offsets(into.offsets[0], "Feldkorrektur Bank 1"));
    if (ok && !in.atEnd()) {
        std::int32_t count = 0;
        ok = in.int32(count, "Anzahl der Datensätze") && in.recordsOf(count, into.records);
    }
    if (ok && !in.atEnd()) {
        // Bank forms 2 to 5 are one group: all four are taken or none.
        std::array<TFieldOffsets, 4> rest{};
        for (std::size_t k = 0; ok && k < rest.size(); ++k)
            ok = in.offsets(rest[k], "Feldkorrektur Bank 2 bis 5");
        if (ok)
            std::copy(rest.begin(), rest.end(), into.offsets.begin() + 1);
    }
    return finish(in);
}

LoadResult parseFrom(Reader &in, SepaDebitFile &into)
{
    std::int32_t magic = 0;
    if (!in.int32(magic, "Kennung") || magic != kSepaDebitFileMagic)
        return {LoadStatus::WrongMagic, {}};
    std::int32_t version = 0;
    if (!in.int32(version, "Version"))
        return finish(in);
    if (version > kSepaDebitFileVersion)
        return {LoadStatus::Unreadable,
                QStringLiteral("die Datei hat die Version %1 eines neueren Programms, dieses kennt nur Version %2")
                    .arg(version)
                    .arg(kSepaDebitFileVersion)};
    if (version < 1)
        return {LoadStatus::Damaged, QStringLiteral("unbekannte Version %1 bei Byte 4").arg(version)};
    std::int32_t count = 0;
    into.records.clear();
    if (in.int32(count, "Anzahl der Datensätze") && in.recordsOf(count, into.records))
        in.columnWidths(into.columnWidths);
    return finish(in);
}

} // namespace

namespace {

// The items of each file in their order on disk, into a Writer or a
// HashWriter.
// The items that open the domestic and the debit file: magic, count,
// records and the reserved block.
template <class Out>
void writeTransferHead(Out &out, const TransferFile &file)
{
    out.int32(kRecordFileMagic);
    out.int32(std::int32_t(file.records.size()));
    out.recordsOf(file.records);
    out.bytes(file.reserved.data(), file.reserved.size());
}

template <class Out>
void writeItems(Out &out, const DomesticFile &file)
{
    writeTransferHead(out, file);
    out.float64(file.form1Y);
    out.float64(file.form2Y);
    out.columnWidths(file.columnWidths);
    out.offsets(file.offsets);
    out.float64(file.leftMargin);
    out.float64(file.topMargin);
}

template <class Out>
void writeItems(Out &out, const DebitFile &file)
{
    writeTransferHead(out, file);
    out.columnWidths(file.columnWidths);
    out.offsets(file.offsets);
}

template <class Out>
void writeItems(Out &out, const SepaFile &file)
{
    const auto count = std::int32_t(file.records.size());
    out.int32(kRecordFileMagic);
    out.int32(count);
    out.bytes(file.reserved.data(), file.reserved.size());
    out.columnWidths(file.columnWidths);
    out.offsets(file.offsets[0]);
    out.int32(count);
    out.recordsOf(file.records);
    for (std::size_t k = 1; k < file.offsets.size(); ++k)
        out.offsets(file.offsets[k]);
}

template <class Out>
void writeItems(Out &out, const SepaDebitFile &file)
{
    out.int32(kSepaDebitFileMagic);
    out.int32(kSepaDebitFileVersion);
    out.int32(std::int32_t(file.records.size()));
    out.recordsOf(file.records);
    out.columnWidths(file.columnWidths);
}


// The bytes of each kind of file besides its records.
constexpr qint64 fixedBytesOf(const DomesticFile *) { return kDomesticFixedBytes; }
constexpr qint64 fixedBytesOf(const DebitFile *) { return kDebitFixedBytes; }
constexpr qint64 fixedBytesOf(const SepaFile *) { return kSepaFixedBytes; }
constexpr qint64 fixedBytesOf(const SepaDebitFile *) { return kSepaDebitFixedBytes; }

template <class File>
using RecordOf = typename decltype(File::records)::value_type;

template <class File>
QByteArray itemsOf(const File &file)
{
    ItemsWriter out;
    writeItems(out, file);
    return out.take();
}

template <class File>
LoadResult parseBytes(std::string_view bytes, File &into)
{
    Reader in(bytes);
    return parseFrom(in, into);
}

template <class File>
QByteArray imageOf(const File &file)
{
    Writer out(std::size_t(fixedBytesOf(&file)) + sizeof(RecordOf<File>) * file.records.size());
    writeItems(out, file);
    return out.take();
}

// The largest file of a kind: its fixed part and the most records a list
// may hold.
template <class File>
qint64 limitOf()
{
    return files::maxRecordFileBytes(fixedBytesOf(static_cast<const File *>(nullptr)), sizeof(RecordOf<File>));
}

} // namespace

LoadResult parseDomestic(std::string_view bytes, DomesticFile &into) { return parseBytes(bytes, into); }
LoadResult parseSepa(std::string_view bytes, SepaFile &into) { return parseBytes(bytes, into); }
LoadResult parseDebit(std::string_view bytes, DebitFile &into) { return parseBytes(bytes, into); }
LoadResult parseSepaDebit(std::string_view bytes, SepaDebitFile &into) { return parseBytes(bytes, into); }

QByteArray serialize(const DomesticFile &file) { return imageOf(file); }
QByteArray serialize(const SepaFile &file) { return imageOf(file); }
QByteArray serializeDebit(const DebitFile &file) { return imageOf(file); }
QByteArray serialize(const SepaDebitFile &file) { return imageOf(file); }

SaveResult writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!files::writeFileAtomically(path, bytes, &error))
        return {false, error, {}};
    return {true, {}, {}};
}

RecordFile::DiskState RecordFile::DiskState::of(QByteArrayView bytes)
{
    return {Kind::Bytes, bytes.size(), std::size_t(fileHash(bytes))};
}

namespace {

long long nanoseconds(const timespec &t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; }

} // namespace

// File times move in steps of milliseconds, so a file written in the same
// step as this stat could be written again without its times changing; a
// file last changed a second or more before the stat shows every later
// write in its change time. Too recent a file has no identity to trust.
std::optional<RecordFile::Identity> RecordFile::identity(int fd) const
{
    const std::optional<Identity> now = currentIdentity(fd);
    timespec clock{};
    if (!now || clock_gettime(CLOCK_REALTIME, &clock) != 0 || nanoseconds(clock) - now->changed < 1000000000LL)
        return std::nullopt;
    return now;
}

std::optional<RecordFile::Identity> RecordFile::currentIdentity(int fd) const
{
    struct stat info {};
    const int status = fd >= 0 ? fstat(fd, &info) : stat(files::encodeName(m_path).constData(), &info);
    if (status != 0)
        return std::nullopt;
    return Identity{(unsigned long long)info.st_dev, (unsigned long long)info.st_ino, (long long)info.st_size,
                    nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

// The identity of the file this run has just written, when the folder is
// on a local disk (a network or user-space file system may show a change
// made through another computer late) and the file system gives every
// later change a change time of its own. That is tried by setting the
// file's mode to what it is, twice, each time looking at the file: coarse
// change times stay the same for a whole clock step (a millisecond or
// more), fine ones move with every change made within a fraction of it.
// Anything else gives no identity, and the next save reads the file to
// compare.
std::optional<RecordFile::Identity> RecordFile::writtenIdentity(qint64 size) const
{
    const QByteArray name = files::encodeName(m_path);
    struct statfs volume {};
    if (::statfs(name.constData(), &volume) != 0)
        return std::nullopt;
    switch (static_cast<unsigned long>(volume.f_type)) {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x58465342UL: // XFS
    case 0x9123683EUL: // Btrfs
    case 0x01021994UL: // tmpfs
        break;
    default:
        return std::nullopt;
    }
    struct stat info {};
    timespec started{}, ended{};
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != size
        || clock_gettime(CLOCK_MONOTONIC, &started) != 0)
        return std::nullopt;
    std::optional<Identity> seen = currentIdentity(-1);
    for (int change = 0; change < 2; ++change) {
        if (!seen || ::chmod(name.constData(), info.st_mode & 07777) != 0)
            return std::nullopt;
        const std::optional<Identity> after = currentIdentity(-1);
        if (!after || after->device != seen->device || after->inode != seen->inode || after->size != size
            || after->modified != seen->modified || after->changed <= seen->changed)
            return std::nullopt;
        seen = after;
    }
    if (clock_gettime(CLOCK_MONOTONIC, &ended) != 0 || nanoseconds(ended) - nanoseconds(started) >= 500000)
        return std::nullopt;
    return seen;
}

RecordFile::RecordFile(QString path) : m_path(std::move(path)) {}

template <class File>
LoadResult RecordFile::loadWith(File &into)
{
    finishBackground(); // its outcome stays for settle()
    const qint64 limit = limitOf<File>();
    const auto parse = [](Reader &in, File &to) { return parseFrom(in, to); };
    // Read, not mapped: a file cut short meanwhile gives fewer bytes (and a
    // message as damaged), never a fault. A regular file is read straight
    // into the lists, without an image of it beside them.
    m_limit = limit;
    std::optional<Identity> before;
    LoadResult result;
    std::optional<DiskState> read;
    std::optional<QByteArray> items;
    m_last.reset();
    files::WholeFile in = files::readFile(
        m_path, limit, [&](int fd) { before = identity(fd); },
        [&](int fd, qint64 size) {
            Reader reader(fd, std::size_t(size));
            result = parse(reader, into);
            items = reader.items();
            if (reader.error() != 0)
                return reader.error();
            if (result.status == LoadStatus::Loaded && reader.grewMeanwhile())
                result = {LoadStatus::Damaged,
                          QStringLiteral("unerwartete Daten hinter dem Ende bei Byte %1").arg(size)};
            if (reader.error() != 0)
                return reader.error();
            read = DiskState{DiskState::Kind::Bytes, qsizetype(size), std::size_t(reader.hash())};
            return 0;
        },
        files::Accept::RegularOnly);
    if (!in.ok()) {
        // An existing file that cannot be read, or is too large for a
        // list, is never replaced unseen.
        m_unreadable = in.status != files::WholeFile::Status::Missing;
        m_keepAside = false;
        m_onDisk = m_unreadable ? DiskState{} : DiskState::missing();
        m_identity.reset();
        return {m_unreadable ? LoadStatus::Unreadable : LoadStatus::NotOpened, in.reason};
    }
    m_unreadable = false;
    if (!read) { // not a regular file: read whole
        Reader reader(std::string_view(in.bytes.constData(), std::size_t(in.bytes.size())));
        result = parse(reader, into);
        items = reader.items();
        read = DiskState::of(in.bytes);
    }
    if (result.status == LoadStatus::Unreadable) { // a later version: never replaced
        m_unreadable = true;
        m_keepAside = false;
        m_onDisk = DiskState{};
        m_identity.reset();
        return result;
    }
    m_keepAside = result.status != LoadStatus::Loaded && read->size > 0;
    m_onDisk = m_keepAside ? DiskState{} : *read;
    m_identity = m_keepAside ? std::nullopt : before;
    m_identityWritten = false;
    // The records are the file's own bytes; a save that would write the
    // same bytes besides them would write the very file that is there.
    if (result.status == LoadStatus::Loaded && items)
        m_last = Contents{into.records.data(), into.records.size(), std::move(*items), m_onDisk};
    m_recordsChanged = false;
    return result;
}

LoadResult RecordFile::load(DomesticFile &into) { return loadWith(into); }
LoadResult RecordFile::load(SepaFile &into) { return loadWith(into); }
LoadResult RecordFile::loadDebit(DebitFile &into) { return loadWith(into); }
LoadResult RecordFile::load(SepaDebitFile &into) { return loadWith(into); }

namespace {

// `path` + `suffix`, numbered (suffix1, suffix2, ...) if that is taken.
QString freeName(const QString &path, const QString &suffix)
{
    QString name = path + suffix;
    for (int n = 1; files::exists(name); ++n)
        name = path + suffix + QString::number(n);
    return name;
}

} // namespace

// Before a save: when the file on disk is no longer what this run read or
// wrote last, another program has changed it. Its version is copied aside
// ("<name>.fremd") so that nothing it saved is lost; the file itself stays
// in place until the new one replaces it, so a reader never finds it
// missing. The result carries the copy's path, or an error.
SaveResult RecordFile::keepOutsideChange()
{
    if (!m_onDisk.known())
        return {true, {}, {}};
    if (m_identity && (m_identityWritten ? currentIdentity(-1) : identity(-1)) == m_identity)
        return {true, {}, {}};
    // A regular file is hashed as it is read, without an image of it; its
    // bytes are read whole only when they are to be kept aside.
    std::optional<Identity> before;
    std::optional<DiskState> hashed;
    files::WholeFile in = files::readFile(
        m_path, m_limit, [&](int fd) { before = identity(fd); },
        [&](int fd, qint64 size) {
            Reader reader(fd, std::size_t(size));
            char piece[65536];
            while (!reader.atEnd() && reader.take(piece, std::min(sizeof piece, reader.left()), "Datei") > 0) {
            }
            // A file that shrank or grew meanwhile is a changed one.
            hashed = !reader.damaged() && !reader.grewMeanwhile()
                         ? DiskState{DiskState::Kind::Bytes, qsizetype(size), std::size_t(reader.hash())}
                         : DiskState{};
            return reader.error();
        },
        files::Accept::RegularOnly);
    const auto readFailed = [this](const QString &reason) {
        return SaveResult{false,
                          QStringLiteral("Die Datei %1 kann nicht mehr gelesen werden (%2); sie wird nicht ersetzt.")
                              .arg(files::shownName(m_path), reason),
                          {}};
    };
    if (in.status == files::WholeFile::Status::Missing) // removed meanwhile: nothing to keep
        return {true, {}, {}};
    if (!in.ok())
        return readFailed(in.reason);
    if ((hashed ? *hashed : DiskState::of(in.bytes)) == m_onDisk) {
        m_identity = before;
        m_identityWritten = false;
        return {true, {}, {}};
    }
    if (hashed) {
        in = files::readWholeFile(m_path, m_limit, [&](int fd) { before = identity(fd); },
                                  files::Accept::RegularOnly);
        if (in.status == files::WholeFile::Status::Missing)
            return {true, {}, {}};
        if (!in.ok())
            return readFailed(in.reason);
    }
    const QByteArray &now = in.bytes;
    const QString aside = freeName(m_path, QStringLiteral(".fremd"));
    const SaveResult copied = writeFileAtomically(aside, now);
    if (!copied.ok)
        return {false,
                QStringLiteral("Die Datei %1 wurde von einem anderen Programm geändert; ihre Fassung konnte "
                               "nicht nach %2 gerettet werden (%3). Sie wird nicht ersetzt.")
                    .arg(files::shownName(m_path), files::shownName(aside), copied.error),
                {}};
    m_onDisk = DiskState::of(now);
    m_identity = before;
    m_identityWritten = false;
    return {true, {}, aside};
}

// A damaged or foreign file is kept aside as a second name of the very
// file (a hard link), right before the new file takes its name, so that
// there is a record file at every moment. Where the file system has no
// hard links, its bytes are copied aside instead.
QString RecordFile::keepDamagedAside()
{
    if (!m_keepAside || !files::exists(m_path))
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside = freeName(m_path, QStringLiteral(".defekt"));
        if (::link(files::encodeName(m_path).constData(), files::encodeName(aside).constData()) == 0) {
            m_keptAside = aside;
            return {};
        }
        if (errno == EEXIST)
            continue;
        const files::WholeFile old = files::readWholeFile(m_path, m_limit, {}, files::Accept::RegularOnly);
        QString error = old.reason;
        if (old.ok() && files::writeFileAtomically(aside, old.bytes, &error)) {
            m_keptAside = aside;
            return {};
        }
        return QStringLiteral("Die beschädigte Datei konnte nicht nach %1 gerettet werden (%2).")
            .arg(files::shownName(aside), error);
    }
    return QStringLiteral("Für die beschädigte Datei %1 ist kein freier Name zu finden.").arg(files::shownName(m_path));
}

namespace {

QString notHeldMessage(const DataFolderLock &lock)
{
    if (lock.state() == DataFolderLock::State::HeldElsewhere)
        return QStringLiteral("Der Datenordner wird jetzt von %1 benutzt; die Datei wurde nicht ersetzt.")
            .arg(describeHolder(lock.holder()));
    if (lock.state() == DataFolderLock::State::Unavailable)
        return QStringLiteral("Der Datenordner ist nicht mehr gesperrt (%1); die Datei wurde nicht ersetzt.")
            .arg(lock.error());
    return QStringLiteral("Der Datenordner ist nicht gesperrt; die Datei wurde nicht ersetzt.");
}

} // namespace

std::optional<SaveResult> RecordFile::refusal() const
{
    if (m_unreadable)
        return SaveResult{false,
                          QStringLiteral("Die Datei %1 konnte beim Start nicht gelesen werden und wird nicht ersetzt.")
                              .arg(files::shownName(m_path)),
                          {}};
    if (m_lock && !m_lock->held())
        return SaveResult{false, notHeldMessage(*m_lock), {}};
    return std::nullopt;
}

SaveResult RecordFile::saveImage(const std::optional<DiskState> &known,
                                 const std::function<DiskState(files::SafeWrite &)> &write)
{
    if (auto refused = refusal())
        return *refused;
    const SaveResult outside = keepOutsideChange();
    if (!outside.ok)
        return outside;
    // A file that already holds exactly these bytes is left as it is.
    if (known && !m_keepAside && m_onDisk == *known && files::sizeOf(m_path) == known->size)
        return {true, {}, outside.outsideCopy};
    files::SafeWrite out(m_path);
    const DiskState state = write(out);
    return replaceWith(out, state, outside.outsideCopy);
}

SaveResult RecordFile::replaceWith(files::SafeWrite &out, const DiskState &state, QString outsideCopy)
{
    // Right before the new file takes the name: the folder is still held,
    // the name is still a regular file's, and what another program may have
    // written meanwhile is kept aside too.
    const auto beforeReplace = [&](const QString &) -> QString {
        struct stat info {};
        if (::lstat(files::encodeName(m_path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return QStringLiteral("Unter dem Namen %1 steht jetzt %2; er wird nicht ersetzt.")
                .arg(files::shownName(m_path), files::notRegularReason(info.st_mode));
        if (m_lock && !m_lock->verify())
            return notHeldMessage(*m_lock);
        const SaveResult again = keepOutsideChange();
        if (!again.ok)
            return again.error;
        if (!again.outsideCopy.isEmpty())
            outsideCopy = again.outsideCopy;
        return keepDamagedAside();
    };
    if (!out.commit(beforeReplace))
        return {false, out.error(), outsideCopy};
    // A failed write leaves the file as it was.
    m_keepAside = false;
    m_onDisk = state;
    // What was written is remembered rather than read back.
    m_identity = writtenIdentity(qint64(state.size));
    m_identityWritten = m_identity.has_value();
    return {true, {}, outsideCopy};
}

// A save in the background: the new file, made and named for removal on
// the window's thread; its bytes, written and put on the disk by the thread;
// what they are.
struct RecordFile::Background {
    std::unique_ptr<files::SafeWrite> out;
    DiskState state;
    std::thread thread;
    std::atomic<bool> dropped = false; // a later save took its place
    std::atomic<bool> written = false; // the thread is done
    ~Background()
    {
        if (thread.joinable())
            thread.join();
    }
};

void RecordFile::writeInBackground(qint64 fromBytes, std::function<void()> whenWritten)
{
    finishBackground();
    m_backgroundFrom = fromBytes;
    m_whenWritten = std::move(whenWritten);
}

SaveResult RecordFile::startInBackground(std::function<DiskState(files::SafeWrite &)> write)
{
    if (auto refused = refusal())
        return *refused;
    auto background = std::make_unique<Background>();
    background->out = std::make_unique<files::SafeWrite>(m_path);
    Background *at = background.get();
    // The contents go with `write` and are given back on the thread.
    at->thread = std::thread([at, write = std::move(write), whenWritten = m_whenWritten]() mutable {
        at->state = write(*at->out);
        write = nullptr;
        if (!at->dropped)
            at->out->finishWriting();
        at->written = true;
        if (whenWritten)
            whenWritten();
    });
    m_background = std::move(background);
    return {true, {}, {}, true};
}

void RecordFile::finishBackground()
{
    if (!m_background)
        return;
    const std::unique_ptr<Background> background = std::move(m_background);
    background->thread.join();
    SaveResult result = replaceWith(*background->out, background->state, {});
    // An outside change kept aside by an earlier one not yet told is told
    // with this outcome.
    if (m_settled && result.outsideCopy.isEmpty())
        result.outsideCopy = m_settled->outsideCopy;
    m_settled = std::move(result);
}

// A dropped save: a thread that waits for its writer and removes its new
// file, which never takes the old file's place. The removal of a file of
// megabytes takes milliseconds, and so is not made on the caller's thread.
struct RecordFile::Dropped {
    std::thread thread;
    std::atomic<bool> done = false;
    ~Dropped()
    {
        if (thread.joinable())
            thread.join();
    }
};

void RecordFile::dropBackground()
{
    if (!m_background)
        return;
    m_background->dropped = true;
    auto dropped = std::make_unique<Dropped>();
    Dropped *at = dropped.get();
    at->thread = std::thread([at, background = std::move(m_background)]() mutable {
        background.reset();
        at->done = true;
    });
    m_dropped.push_back(std::move(dropped));
}

void RecordFile::joinDropped(bool all)
{
    std::erase_if(m_dropped, [all](const std::unique_ptr<Dropped> &d) { return all || d->done; });
}

std::optional<SaveResult> RecordFile::settle()
{
    finishBackground();
    joinDropped(true);
    return std::exchange(m_settled, std::nullopt);
}

std::optional<SaveResult> RecordFile::settleIfWritten()
{
    if (m_background && m_background->written)
        finishBackground();
    joinDropped(false);
    return std::exchange(m_settled, std::nullopt);
}

RecordFile::~RecordFile()
{
    finishBackground();
    joinDropped(true);
}

RecordFile::RecordFile(RecordFile &&other) noexcept = default;

RecordFile &RecordFile::operator=(RecordFile &&other) noexcept
{
    if (this != &other) {
        this->~RecordFile();
        new (this) RecordFile(std::move(other));
    }
    return *this;
}

namespace {

// What a file of these contents would hold, without building it.
template <class File>
std::pair<std::uint64_t, std::size_t> hashOf(const File &file)
{
    HashWriter out;
    writeItems(out, file);
    return {out.hash(), out.size()};
}

} // namespace

RecordFile::DiskState RecordFile::DiskState::of(const std::pair<std::uint64_t, std::size_t> &hashAndSize)
{
    return {Kind::Bytes, qsizetype(hashAndSize.second), std::size_t(hashAndSize.first)};
}

// Writes the items to a new file as FileWriter does and hashes them on the
// way, the records a piece at a time, so that each piece is still in the
// cache when it is written after being hashed.
class HashingFileWriter : public Encoder<HashingFileWriter> {
public:
    explicit HashingFileWriter(files::SafeWrite &out) : m_out(out) {}
    void bytes(const void *p, std::size_t n)
    {
        constexpr std::size_t kPiece = std::size_t(1) << 20;
        const auto *at = static_cast<const char *>(p);
        for (std::size_t done = 0; done < n;) {
            const std::size_t piece = std::min(n - done, kPiece);
            m_hash.add(at + done, piece);
            m_out.append(at + done, qsizetype(piece));
            done += piece;
        }
        m_size += n;
    }
    std::pair<std::uint64_t, std::size_t> hashAndSize() const { return {m_hash.value(), m_size}; }

private:
    files::SafeWrite &m_out;
    FileHasher m_hash;
    std::size_t m_size = 0;
};

// Whether `file`, whose bytes besides the records are `items`, is what this
// object last loaded or saved, and the file on disk still holds it.
template <class File>
bool RecordFile::asLastLoadedOrSaved(const File &file, const QByteArray &items) const
{
    if (m_recordsChanged || !m_last || m_last->records != file.records.data() || m_last->count != file.records.size()
        || m_last->items != items || !(m_last->state == m_onDisk) || !m_onDisk.known() || !m_identity)
        return false;
    return (m_identityWritten ? currentIdentity(-1) : identity(-1)) == m_identity;
}

// A save without a load before it reads the file on disk with the same
// limit as a load. The records go to the new file straight from the list.
template <class File>
SaveResult RecordFile::saveWith(const File &file, SaveWhen when)
{
    // A save still being written is of older contents than these.
    dropBackground();
    joinDropped(false);
    m_limit = limitOf<File>();
    QByteArray items = itemsOf(file);
    if (when == SaveWhen::Changed && asLastLoadedOrSaved(file, items))
        return {true, {}, {}};
    SaveResult result;
    const bool changeExpected = std::exchange(m_changeExpected, false);
    if (changeExpected && m_backgroundFrom >= 0
        && fixedBytesOf(&file) + qint64(sizeof(RecordOf<File>) * file.records.size()) >= m_backgroundFrom) {
        // Nothing is taken as saved: the records may change before the
        // thread is done, and the next save looks at them as ever.
        m_last.reset();
        // A copy of the contents, freed on the thread once written.
        auto contents = std::make_shared<const File>(file);
        return startInBackground([contents = std::move(contents)](files::SafeWrite &to) {
            HashingFileWriter out(to);
            writeItems(out, *contents);
            return DiskState::of(out.hashAndSize());
        });
    }
    if (changeExpected) {
        result = saveImage(std::nullopt, [&file](files::SafeWrite &to) {
            HashingFileWriter out(to);
            writeItems(out, file);
            return DiskState::of(out.hashAndSize());
        });
    } else {
        const DiskState state = DiskState::of(hashOf(file));
        result = saveImage(state, [&file, &state](files::SafeWrite &to) {
            FileWriter out(to);
            writeItems(out, file);
            return state;
        });
    }
    // After a failed save nothing is taken as saved, whatever the file holds.
    m_last.reset();
    if (result.ok) {
        m_last = Contents{file.records.data(), file.records.size(), std::move(items), m_onDisk};
        m_recordsChanged = false;
    }
    return result;
}

SaveResult RecordFile::save(const DomesticFile &file, SaveWhen when) { return saveWith(file, when); }
SaveResult RecordFile::save(const SepaFile &file, SaveWhen when) { return saveWith(file, when); }
SaveResult RecordFile::saveDebit(const DebitFile &file, SaveWhen when) { return saveWith(file, when); }
SaveResult RecordFile::save(const SepaDebitFile &file, SaveWhen when) { return saveWith(file, when); }

} // namespace records
