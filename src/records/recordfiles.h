// The three record files of the data folder and what they carry besides the
// records: field offset tables, reserved blocks, list column widths and
// (domestic file only) four millimetre settings of the settings tab.
//
//   personen21neu.dat  domestic transfers  352 + 259*N bytes (13 columns)
//   personen22neu.dat  SEPA transfers      848 + 281*N bytes (16 columns)
//   personen23neu.dat  direct debits       320 + 259*N bytes (13 columns)
//   personen24neu.dat  SEPA direct debits   52 + 328*N bytes (9 columns)
//
// The SEPA direct debit file is a kind of its own: its identification
// (kSepaDebitFileMagic, the bytes "TXSL"), a version (1), the count, the
// records, the column count and widths, all little-endian 32-bit integers.
// A file of a later version is never read nor replaced (a newer program
// wrote it); every item is required.
//
// Loading updates a file's in-memory contents in place: an item that an older,
// shorter file does not have keeps the value it had. A damaged file (ending
// inside an item, or with a count its size cannot hold) yields what was read
// whole and nothing beyond. Saving replaces the file atomically; a file that
// was foreign or damaged when loaded is kept aside as its replacement takes
// its place, so its bytes are never lost and there is always a record file.
// A file that another program changed since it was read is kept aside too
// before it is replaced (looked at again right before the replacement); a
// file that exists but cannot be read is never replaced. Record files are
// opened without following links or waiting: a link, pipe or device of a
// record file's name is refused like an unreadable file. A save whose bytes
// the file already holds writes nothing.
#pragma once

#include "records.h"
#include "wholefile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace files {
class SafeWrite;
}

namespace records {

class DataFolderLock;

inline constexpr std::int32_t kRecordFileMagic = 10952265; // 0x00A71E49

// Bytes of each record file besides its records.
inline constexpr qint64 kDomesticFixedBytes = 352;
inline constexpr qint64 kSepaFixedBytes = 848;
inline constexpr qint64 kDebitFixedBytes = 320;

inline constexpr const char *kDomesticFileName = "personen21neu.dat";
inline constexpr const char *kSepaFileName = "personen22neu.dat";
inline constexpr const char *kDebitFileName = "personen23neu.dat";
inline constexpr const char *kSepaDebitFileName = "personen24neu.dat";

inline constexpr std::int32_t kSepaDebitFileMagic = 0x4C535854; // "TXSL" on disk
inline constexpr std::int32_t kSepaDebitFileVersion = 1;
// Bytes of the SEPA direct debit file besides its records, with the widths
// of its list's 9 columns.
inline constexpr qint64 kSepaDebitFixedBytes = 52;

// Field offsets in whole millimetres, one pair per print slot 1..16:
// x[i] and y[i] belong to slot i + 1. 128 bytes on disk: 16 x, then 16 y.
struct TFieldOffsets {
    std::array<std::int32_t, 16> x{};
    std::array<std::int32_t, 16> y{};
    friend bool operator==(const TFieldOffsets &, const TFieldOffsets &) = default;
};

using ReservedBlock = std::array<std::uint8_t, 128>;

// Contents of personen23neu.dat, and the common part of personen21neu.dat.
// `columnWidths` has one entry per column of the list (in pixels): loading
// overwrites the entries the file has widths for; saving writes them all.
struct TransferFile {
    std::vector<TTransferRecord> records;
    ReservedBlock reserved{};
    std::vector<std::int32_t> columnWidths;
    TFieldOffsets offsets{};
};

// Contents of personen21neu.dat. The four settings are in millimetres.
struct DomesticFile : TransferFile {
    double form1Y = 0;     // Form1YEd
    double form2Y = 0;     // Form2YEd
    double leftMargin = 0; // LeftMarginED
    double topMargin = 0;  // TopMarginED
};

using DebitFile = TransferFile;

// Contents of personen22neu.dat; sepaOffsets[k] belongs to bank form k + 1.
struct SepaFile {
    std::vector<TSepaRecord> records;
    ReservedBlock reserved{};
    std::vector<std::int32_t> columnWidths;
    std::array<TFieldOffsets, 5> offsets{};
};

// Contents of personen24neu.dat.
struct SepaDebitFile {
    std::vector<TSepaDebitRecord> records;
    std::vector<std::int32_t> columnWidths;
};

enum class LoadStatus {
    NotOpened,  // missing: nothing read, nothing changed
    Unreadable, // there, but cannot be read (a folder of that name, no
                // permission, or larger than a file of the most records a
                // list may hold, see inputlimits.h): nothing read, nothing
                // changed, and the file is never replaced through this
                // RecordFile
    WrongMagic, // not a record file: nothing read, nothing changed
    Loaded,     // read to its end (a shorter, older file included)
    Damaged,    // ended inside an item or held an impossible count:
                // what was read whole has been taken
};

struct LoadResult {
    LoadStatus status = LoadStatus::NotOpened;
    QString detail; // for Damaged: what was wrong and where (byte offset);
                    // for Unreadable: why the file could not be read
};

// Parsing of file bytes into `into`. Never reads past `bytes`, never
// allocates more records than `bytes` can hold.
LoadResult parseDomestic(std::string_view bytes, DomesticFile &into);
LoadResult parseSepa(std::string_view bytes, SepaFile &into);
LoadResult parseDebit(std::string_view bytes, DebitFile &into);
// A SEPA direct debit file of a later version gives Unreadable: nothing is
// read, and the RecordFile that loaded it never replaces it.
LoadResult parseSepaDebit(std::string_view bytes, SepaDebitFile &into);

// The whole file, item by item, as written to disk.
QByteArray serialize(const DomesticFile &file);
QByteArray serialize(const SepaFile &file);
QByteArray serializeDebit(const DebitFile &file);
QByteArray serialize(const SepaDebitFile &file);

struct SaveResult {
    bool ok = false;
    QString error; // when !ok: what failed, for the file at `path`, in German
    // When the file on disk had been changed by another program since it
    // was read: where that version was kept before it was replaced.
    QString outsideCopy;
    // The bytes are being written in the background (see
    // RecordFile::writeInBackground): the outcome comes from settle().
    bool pending = false;
};

// When a save writes: always (it still leaves a file alone that holds its
// bytes already), or only when the contents changed since they were last
// loaded or saved (see RecordFile::noteRecordsChanged).
enum class SaveWhen { Always, Changed };

// Writes `bytes` to `path` through a new file in the same folder that is
// flushed and renamed over the old one: either the whole new file is there
// afterwards or the old one is untouched. The error names the reason in
// German ("Kein Platz mehr auf dem Datenträger" for a full disk).
SaveResult writeFileAtomically(const QString &path, const QByteArray &bytes);

// The German reason for a failed write or read (see wholefile.h).
using files::reasonOf;

// One record file in the data folder: loads it, remembers whether what is on
// disk must be kept aside before it is replaced, and saves it.
class RecordFile {
public:
    // `path` is the data folder followed by the file name.
    explicit RecordFile(QString path = {});
    // Waits for a save in the background and puts its file in place.
    ~RecordFile();
    RecordFile(RecordFile &&other) noexcept;
    RecordFile &operator=(RecordFile &&other) noexcept;

    const QString &path() const { return m_path; }

    // The lock of the data folder that saves must hold (not owned; it must
    // outlive this object). Right before a save replaces the file, the lock
    // is verified; a save without it held fails and writes nothing.
    void setLock(DataFolderLock *lock) { m_lock = lock; }

    LoadResult load(DomesticFile &into);
    LoadResult load(SepaFile &into);
    LoadResult loadDebit(DebitFile &into);
    LoadResult load(SepaDebitFile &into);

    // With SaveWhen::Changed a save neither reads nor writes anything when
    // the contents are those this object last loaded (a file read to its
    // end, whose bytes are exactly what a save would write) or saved: no
    // noteRecordsChanged() since, the records of the same count at the same
    // place in memory, every other item the same, and the file, by its
    // inode, size and times, still the one this run last read or wrote.
    // Otherwise, and with SaveWhen::Always, it saves as described above.
    SaveResult save(const DomesticFile &file, SaveWhen when = SaveWhen::Always);
    SaveResult save(const SepaFile &file, SaveWhen when = SaveWhen::Always);
    SaveResult saveDebit(const DebitFile &file, SaveWhen when = SaveWhen::Always);
    SaveResult save(const SepaDebitFile &file, SaveWhen when = SaveWhen::Always);
    // The records handed to saves may have changed in place since the last
    // load or successful save (their contents or their order): until the
    // next of those, every save looks at them as SaveWhen::Always does.
    void noteRecordsChanged() { m_recordsChanged = true; }
    // The next save writes without first learning whether the bytes are
    // the ones on disk already, hashing them as they go out: one pass over
    // the records instead of two, for a change that surely alters the bytes
    // (a sort that moved records). Such a save writes even bytes that turn
    // out the same; everything else about it is as with any save.
    void expectChange() { m_changeExpected = true; }

    // From now on, a save announced by expectChange() of a file of at
    // least `fromBytes` bytes writes in the background: it checks what it
    // can at once (the file was readable, the folder is held), copies the
    // contents and returns with `pending` set; a thread of its own writes
    // the new file, hashing it, and puts it on the disk, then calls
    // `whenWritten` (on that thread). settle() then does what every save
    // does right before the replacement (the folder is verified, an
    // outside change and a damaged file are kept aside) and puts the new
    // file in place. Until then the old file stays as it was. A later save
    // takes the place of a pending one: that one's new file is dropped,
    // never put in place, and the later save writes what it is given, with
    // every check of a save. A load and the destructor first wait for the
    // pending save and settle it, keeping its outcome for settle().
    void writeInBackground(qint64 fromBytes, std::function<void()> whenWritten);
    // Settles a save in the background (waiting for its bytes) and returns
    // its outcome, or the outcome of one that another call settled since;
    // nothing when there is none. Waits for dropped saves' threads too, so
    // that none of their new files is left.
    std::optional<SaveResult> settle();
    // As settle() when the thread has written the bytes; while it writes,
    // nothing is waited for and only an outcome settled before is returned.
    std::optional<SaveResult> settleIfWritten();
    bool savePending() const { return m_background != nullptr; }

    // Path under which a foreign or damaged file is kept before the first
    // save replaces it ("<name>.defekt", numbered if that exists already).
    // Empty while nothing needs keeping.
    QString keptAsidePath() const { return m_keptAside; }
    bool needsKeepingAside() const { return m_keepAside; }
    // The file was there at load but could not be read: saves fail.
    bool unreadable() const { return m_unreadable; }

private:
    template <class File>
    LoadResult loadWith(File &into);
    template <class File>
    SaveResult saveWith(const File &file, SaveWhen when);
    struct DiskState;
    // Saves a file whose bytes have the state `known` (left alone when the
    // file on disk holds them), or when that is not known writes them
    // anyway; `write` writes them to the new file and tells their state.
    SaveResult saveImage(const std::optional<DiskState> &known,
                         const std::function<DiskState(files::SafeWrite &)> &write);
    // A save that cannot start (the file unreadable at load, the folder
    // not held); nothing when it may.
    std::optional<SaveResult> refusal() const;
    // Puts the new file `out` with the bytes of `state` in place, after
    // the checks right before the replacement.
    SaveResult replaceWith(files::SafeWrite &out, const DiskState &state, QString outsideCopy);
    SaveResult startInBackground(std::function<DiskState(files::SafeWrite &)> write);
    void finishBackground();
    void dropBackground();
    // Waits for the threads of dropped saves, or only frees those done.
    void joinDropped(bool all);
    struct Background;
    std::unique_ptr<Background> m_background;
    struct Dropped;
    std::vector<std::unique_ptr<Dropped>> m_dropped;
    std::optional<SaveResult> m_settled;
    qint64 m_backgroundFrom = -1; // never while negative
    std::function<void()> m_whenWritten;

    QString m_path;
    DataFolderLock *m_lock = nullptr;
    bool m_keepAside = false;
    bool m_unreadable = false;
    bool m_changeExpected = false;
    QString m_keptAside;
    qint64 m_limit = 0; // bytes the file may hold, set by the load
    // What the file holds as far as this run knows: nothing known, no file,
    // or its size and a 64-bit hash of its bytes.
    struct DiskState {
        enum class Kind { Unknown, Missing, Bytes } kind = Kind::Unknown;
        qsizetype size = 0;
        std::size_t hash = 0;
        static DiskState of(QByteArrayView bytes);
        static DiskState of(const std::pair<std::uint64_t, std::size_t> &hashAndSize);
        static DiskState missing() { return {Kind::Missing, 0, 0}; }
        bool known() const { return kind != Kind::Unknown; }
        friend bool operator==(const DiskState &, const DiskState &) = default;
    };
    DiskState m_onDisk;
    // The contents this object last loaded whole or saved: where their
    // records were, how many, the bytes of every other item, and what the
    // file held then; for saves of SaveWhen::Changed.
    struct Contents {
        const void *records = nullptr;
        std::size_t count = 0;
        QByteArray items;
        DiskState state;
    };
    std::optional<Contents> m_last;
    bool m_recordsChanged = false;
    template <class File>
    bool asLastLoadedOrSaved(const File &file, const QByteArray &items) const;
    // The file's identity (device, inode, size, change times) when this run
    // last read it and found m_onDisk, if those times were old enough to be
    // trusted, or right after this run wrote it, where the file system gives
    // every later change a time of its own: a file whose identity is still
    // the same has not been written since, so a save need not read it again
    // to find an outside change.
    struct Identity {
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified = 0, changed = 0;
        friend bool operator==(const Identity &, const Identity &) = default;
    };
    std::optional<Identity> m_identity;
    bool m_identityWritten = false; // m_identity is of this run's own write
    // Of the open file `fd`, or of the path when `fd` is -1; identity()
    // only when last changed a second or more ago.
    std::optional<Identity> identity(int fd) const;
    std::optional<Identity> currentIdentity(int fd) const;
    std::optional<Identity> writtenIdentity(qint64 size) const;
    SaveResult keepOutsideChange();
    QString keepDamagedAside();
};

} // namespace records
