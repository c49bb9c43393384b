// The bank code directory: German bank codes (Bankleitzahlen) with their
// bank names and BICs, read once from blz.dat in the program folder.
//
// blz.dat is a plain sequence of entries up to the end of the file, with no
// header and no count. Each entry is
//
//   code        4 bytes, signed 32-bit little-endian (the bank code as a number)
//   name        1 length byte n, then n bytes
//   BIC         1 length byte m, then m bytes (empty or all blanks: no BIC)
//
// The directory stands for the two parallel lists of the main window, in
// file order: `BLZList`, whose entry i is "<decimal code>;<name>" (the code
// as a signed number without leading zeros), and `BICList`, whose entry i is
// the BIC as stored. It keeps the file's bytes and one offset per entry and
// forms those texts when asked. All texts are Windows-1252 bytes; the window
// converts them with text::fromCp1252, and converts a field's code text with
// text::toCp1252 before a lookup.
//
// Lookups follow one matching rule: an entry matches a code text when the
// first 8 characters of its `BLZList` entry equal the text exactly (no
// trimming, case-sensitive), and only texts of exactly 8 characters are
// looked up. Because of that rule a code with fewer than 8 digits never
// matches an 8-digit text, but its ";" and the start of its name take part
// in the comparison ("1234567;" matches the code 1234567). An index built at
// the first lookup after a load finds the matching entries in O(log n) and
// yields exactly the entries, in exactly the order, that a walk over all
// entries would. A start that never looks a code up never builds it; lookups
// from several threads at once build it once.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bank {

inline constexpr const char *kDirectoryFileName = "blz.dat";

// Length of the code texts that are looked up.
inline constexpr std::size_t kCodeTextLength = 8;

class BankDirectory;

// The code text of a bank code field as the directory compares it: the
// field's Windows-1252 bytes when it has exactly 8 characters, otherwise the
// empty text, which matches no entry.
std::string codeText(const QString &field);

// The names of the entries that match one code text, in file order, for a
// "Kreditinstitut" combo box: its list shows them all, its text the last.
// Views into the directory: valid while it is neither reloaded nor destroyed.
class NameRange {
public:
    NameRange() = default;
    NameRange(const BankDirectory *dir, std::span<const std::uint32_t> entries)
        : m_dir(dir), m_entries(entries) {}

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    std::string_view operator[](std::size_t i) const;
    std::string_view back() const { return (*this)[size() - 1]; }

    class const_iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const NameRange *r, std::size_t i) : m_r(r), m_i(i) {}
        std::string_view operator*() const { return (*m_r)[m_i]; }
        const_iterator &operator++() { ++m_i; return *this; }
        const_iterator operator++(int) { auto old = *this; ++m_i; return old; }
        bool operator==(const const_iterator &o) const { return m_i == o.m_i; }
    private:
        const NameRange *m_r = nullptr;
        std::size_t m_i = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    const BankDirectory *m_dir = nullptr;
    std::span<const std::uint32_t> m_entries;
};

struct LoadResult {
    enum class Status {
        NotOpened, // missing or unreadable: the directory is empty
        TooLarge,  // larger than files::kMaxBankDirectoryBytes (inputlimits.h):
                   // not read, the directory is empty
        Loaded,    // read to the end of the file
        CutShort,  // the file ends inside an entry: the entries before it are kept
    };
    Status status = Status::NotOpened;
    std::size_t entries = 0; // entries read whole
    QString detail;          // for CutShort: which entry and at which byte; for
                             // TooLarge: the German message naming the file;
                             // for NotOpened: the system's reason
};

class BankDirectory {
public:
    // Replaces the contents with the entries of the file at `path`. A file
    // that cannot be opened or read leaves the directory empty; the window
    // ignores the result, as the program runs without a directory.
    LoadResult load(const QString &path);

    // Replaces the contents with the entries of a file image (copied). Never
    // reads past `bytes`; an entry cut short by the end is dropped.
    LoadResult parse(std::string_view bytes);

    void clear();

    // Number of entries (the length of `BLZList` and of `BICList`).
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // Entry i, for i < size().
    std::int32_t code(std::size_t i) const;
    std::string_view name(std::size_t i) const;
    std::string blzEntry(std::size_t i) const; // entry i of `BLZList`: "<code>;<name>"
    std::string_view bicEntry(std::size_t i) const; // entry i of `BICList`, as stored

    // Both lists whole, in file order (copies; for inspection, not per keystroke).
    std::vector<std::string> BLZList() const;
    std::vector<std::string> BICList() const;

    // Positions of the entries that match `codeText`, in file order; empty
    // unless `codeText` has exactly 8 characters.
    std::span<const std::uint32_t> entriesFor(std::string_view codeText) const;

    // The bank names of `codeText` in file order (the combo box lookups).
    NameRange namesFor(std::string_view codeText) const;

    // The name of the last matching entry (the originator's bank name), or
    // nothing when no entry matches.
    std::optional<std::string_view> lastNameFor(std::string_view codeText) const;

    // The BIC of `codeText`: the last BICList entry of a matching entry that
    // holds a character other than ' '. Nothing when there is none.
    std::optional<std::string_view> bicFor(std::string_view codeText) const;

private:
    // The index: the first 8 characters of every BLZList entry that has at
    // least 8, packed into a number that orders as the characters do, sorted
    // by (key, position). positions[k] is the entry of keys[k]; equal keys
    // keep file order. lastBic[k] is the last entry among those of keys[k]
    // up to slot k whose BIC is not blank, or kNoEntry.
    struct Index {
        std::once_flag built;
        std::vector<std::uint64_t> keys;
        std::vector<std::uint32_t> positions;
        std::vector<std::uint32_t> lastBic;
    };

    LoadResult take(QByteArray image);
    const Index &index() const; // built at the first call after a load
    void buildIndex(Index &index) const;
    std::string_view textAt(std::size_t offset) const; // length byte and text

    QByteArray m_image;                 // the file's bytes
    std::vector<std::uint32_t> m_entries; // offset of entry i in m_image
    // Made anew by every load and clear, so that an index of the contents
    // before is never used.
    std::unique_ptr<Index> m_index = std::make_unique<Index>();
};

inline std::string_view NameRange::operator[](std::size_t i) const
{
    return m_dir->name(m_entries[i]);
}

} // namespace bank
