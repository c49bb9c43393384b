#include "recordfiles.h"

#include "bigbuffers.h"
#include "inputlimits.h"
#include "pathnames.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <type_traits>

namespace records {
namespace {

constexpr std::size_t kOffsetsBytes = 128;
static_assert(sizeof(TFieldOffsets) == kOffsetsBytes);

// Sequential little-endian reading of a file image. Every read checks what
// is left; a read that does not fit marks the file damaged and reads nothing.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    std::size_t left() const { return m_bytes.size() - m_pos; }
    std::size_t pos() const { return m_pos; }
    bool damaged() const { return !m_detail.isEmpty(); }
    const QString &detail() const { return m_detail; }

    void fail(const char *what)
    {
        if (m_detail.isEmpty())
            m_detail = QStringLiteral("%1 bei Byte %2").arg(QString::fromUtf8(what)).arg(m_pos);
    }

    bool bytes(void *dst, std::size_t n, const char *what)
    {
        if (left() < n) {
            fail(what);
            return false;
        }
        std::memcpy(dst, m_bytes.data() + m_pos, n);
        m_pos += n;
        return true;
    }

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
        const std::size_t whole = std::min<std::size_t>(std::size_t(count), left() / sizeof(Record));
        files::resizeFresh(out, whole);
        if (whole > 0)
            bytes(out.data(), whole * sizeof(Record), "Datensätze");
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
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    QString m_detail;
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

// Little-endian writing of a file image.
class Writer {
public:
    explicit Writer(std::size_t size)
    {
        m_out.reserve(qsizetype(files::bigCapacity(size, 1)));
        files::preferHugePages(m_out.constData(), std::size_t(m_out.capacity()));
    }

    void int32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
        m_out.append(b, 4);
    }
    void float64(double v)
    {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, 8);
        char b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = char(u >> (8 * i));
        m_out.append(b, 8);
    }
    void bytes(const void *p, std::size_t n) { m_out.append(static_cast<const char *>(p), qsizetype(n)); }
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
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

} // namespace

LoadResult parseDomestic(std::string_view bytes, DomesticFile &into)
{
    Reader in(bytes);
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

LoadResult parseDebit(std::string_view bytes, DebitFile &into)
{
    Reader in(bytes);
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

LoadResult parseSepa(std::string_view bytes, SepaFile &into)
{
    Reader in(bytes);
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

QByteArray serialize(const DomesticFile &file)
{
    Writer out(kDomesticFixedBytes + sizeof(TTransferRecord) * file.records.size());
    out.int32(kRecordFileMagic);
    out.int32(std::int32_t(file.records.size()));
    out.recordsOf(file.records);
    out.bytes(file.reserved.data(), file.reserved.size());
    out.float64(file.form1Y);
    out.float64(file.form2Y);
    out.columnWidths(file.columnWidths);
    out.offsets(file.offsets);
    out.float64(file.leftMargin);
    out.float64(file.topMargin);
    return out.take();
}

QByteArray serializeDebit(const DebitFile &file)
{
    Writer out(kDebitFixedBytes + sizeof(TTransferRecord) * file.records.size());
    out.int32(kRecordFileMagic);
    out.int32(std::int32_t(file.records.size()));
    out.recordsOf(file.records);
    out.bytes(file.reserved.data(), file.reserved.size());
    out.columnWidths(file.columnWidths);
    out.offsets(file.offsets);
    return out.take();
}

QByteArray serialize(const SepaFile &file)
{
    Writer out(kSepaFixedBytes + sizeof(TSepaRecord) * file.records.size());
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
    return out.take();
}

SaveResult writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!files::writeFileAtomically(path, bytes, &error))
        return {false, error, {}};
    return {true, {}, {}};
}

namespace {

// A 64-bit hash of a whole record file, eight bytes a step in four
// independent lanes (the mixing of XXH64); several times faster on files of
// megabytes than qHash, which the start and the shutdown each ran over every
// record file.
std::uint64_t fileHash(QByteArrayView bytes)
{
    constexpr std::uint64_t p1 = 0x9E3779B185EBCA87ULL, p2 = 0xC2B2AE3D27D4EB4FULL, p3 = 0x165667B19E3779F9ULL,
                            p4 = 0x85EBCA77C2B2AE63ULL, p5 = 0x27D4EB2F165667C5ULL;
    const auto rotl = [](std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
    const auto round = [&](std::uint64_t acc, std::uint64_t input) { return rotl(acc + input * p2, 31) * p1; };
    const auto word = [](const char *p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    std::uint64_t h;
    if (bytes.size() >= 32) {
        std::uint64_t v1 = p1 + p2, v2 = p2, v3 = 0, v4 = 0 - p1;
        for (; end - p >= 32; p += 32) {
            v1 = round(v1, word(p));
            v2 = round(v2, word(p + 8));
            v3 = round(v3, word(p + 16));
            v4 = round(v4, word(p + 24));
        }
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        for (std::uint64_t v : {v1, v2, v3, v4})
            h = (h ^ round(0, v)) * p1 + p4;
    } else {
        h = p5;
    }
    h += std::uint64_t(bytes.size());
    for (; end - p >= 8; p += 8)
        h = rotl(h ^ round(0, word(p)), 27) * p1 + p4;
    for (; p < end; ++p)
        h = rotl(h ^ (std::uint64_t(std::uint8_t(*p)) * p5), 11) * p1;
    h ^= h >> 33;
    h *= p2;
    h ^= h >> 29;
    h *= p3;
    h ^= h >> 32;
    return h;
}

} // namespace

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
    struct stat info {};
    timespec now{};
    const int status = fd >= 0 ? fstat(fd, &info) : stat(files::encodeName(m_path).constData(), &info);
    if (status != 0 || clock_gettime(CLOCK_REALTIME, &now) != 0)
        return std::nullopt;
    const long long changed = nanoseconds(info.st_ctim);
    if (nanoseconds(now) - changed < 1000000000LL)
        return std::nullopt;
    return Identity{(unsigned long long)info.st_dev, (unsigned long long)info.st_ino, (long long)info.st_size,
                    nanoseconds(info.st_mtim), changed};
}

RecordFile::RecordFile(QString path) : m_path(std::move(path)) {}

template <class File, class Parse>
LoadResult RecordFile::loadWith(File &into, Parse parse, qint64 limit)
{
    // Read whole, not mapped: a file cut short meanwhile gives fewer bytes
    // (and a message as damaged), never a fault.
    m_limit = limit;
    std::optional<Identity> before;
    files::WholeFile in = files::readWholeFile(m_path, limit, [&](int fd) { before = identity(fd); });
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
    const std::string_view bytes(in.bytes.constData(), std::size_t(in.bytes.size()));
    LoadResult result = parse(bytes, into);
    m_keepAside = result.status != LoadStatus::Loaded && !bytes.empty();
    m_onDisk = m_keepAside ? DiskState{} : DiskState::of(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    m_identity = m_keepAside ? std::nullopt : before;
    return result;
}

namespace {

// The largest file of each kind: its fixed part and the most records a
// list may hold.
qint64 domesticLimit() { return files::maxRecordFileBytes(kDomesticFixedBytes, sizeof(TTransferRecord)); }
qint64 sepaLimit() { return files::maxRecordFileBytes(kSepaFixedBytes, sizeof(TSepaRecord)); }
qint64 debitLimit() { return files::maxRecordFileBytes(kDebitFixedBytes, sizeof(TTransferRecord)); }

} // namespace

LoadResult RecordFile::load(DomesticFile &into) { return loadWith(into, parseDomestic, domesticLimit()); }
LoadResult RecordFile::load(SepaFile &into) { return loadWith(into, parseSepa, sepaLimit()); }
LoadResult RecordFile::loadDebit(DebitFile &into) { return loadWith(into, parseDebit, debitLimit()); }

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
    if (m_identity && identity(-1) == m_identity)
        return {true, {}, {}};
    std::optional<Identity> before;
    const files::WholeFile in = files::readWholeFile(m_path, m_limit, [&](int fd) { before = identity(fd); });
    if (in.status == files::WholeFile::Status::Missing) // removed meanwhile: nothing to keep
        return {true, {}, {}};
    if (!in.ok())
        return {false,
                QStringLiteral("Die Datei %1 kann nicht mehr gelesen werden (%2); sie wird nicht ersetzt.")
                    .arg(files::shownName(m_path), in.reason),
                {}};
    const QByteArray &now = in.bytes;
    if (DiskState::of(now) == m_onDisk) {
        m_identity = before;
        return {true, {}, {}};
    }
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
    return {true, {}, aside};
}

SaveResult RecordFile::saveBytes(const QByteArray &bytes)
{
    if (m_unreadable)
        return {false,
                QStringLiteral("Die Datei %1 konnte beim Start nicht gelesen werden und wird nicht ersetzt.")
                    .arg(files::shownName(m_path)),
                {}};
    if (m_keepAside && files::exists(m_path)) {
        const QString aside = freeName(m_path, QStringLiteral(".defekt"));
        if (!files::renameFile(m_path, aside))
            return {false, QStringLiteral("Die beschädigte Datei konnte nicht nach %1 verschoben werden.").arg(files::shownName(aside)),
                    {}};
        m_keptAside = aside;
        m_onDisk = DiskState::missing();
        m_identity.reset();
    }
    m_keepAside = false;
    const SaveResult outside = keepOutsideChange();
    if (!outside.ok)
        return outside;
    // A file that already holds exactly these bytes is left as it is.
    const DiskState state = DiskState::of(bytes);
    if (m_onDisk == state && files::sizeOf(m_path) == bytes.size())
        return {true, {}, outside.outsideCopy};
    SaveResult result = writeFileAtomically(m_path, bytes);
    // A failed write leaves the file as it was.
    if (result.ok) {
        m_onDisk = state;
        m_identity.reset(); // written just now: too recent to trust
    }
    result.outsideCopy = outside.outsideCopy;
    return result;
}

// A save without a load before it reads the file on disk with the same
// limit as a load.
SaveResult RecordFile::save(const DomesticFile &file)
{
    m_limit = domesticLimit();
    return saveBytes(serialize(file));
}
SaveResult RecordFile::save(const SepaFile &file)
{
    m_limit = sepaLimit();
    return saveBytes(serialize(file));
}
SaveResult RecordFile::saveDebit(const DebitFile &file)
{
    m_limit = debitLimit();
    return saveBytes(serializeDebit(file));
}

} // namespace records
