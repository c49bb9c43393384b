#include "bankdirectory.h"

#include "cp1252.h"

#include "inputlimits.h"
#include "wholefile.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <limits>

namespace bank {
namespace {

// Entries start at offsets that fit 32 bits; an image beyond that is read
// as far as they reach.
constexpr std::size_t kMaxImage = std::numeric_limits<std::uint32_t>::max();

// Cannot be a real position: an entry takes at least 6 bytes, so an image within the limit holds
// fewer than 716 million.
constexpr std::uint32_t kNoEntry = std::numeric_limits<std::uint32_t>::max();

// Size of the entry at `pos` of `bytes`, or 0 if the image ends inside it.
// Every length is checked against what is left.
std::size_t entrySize(std::string_view bytes, std::size_t pos)
{
    // Needs pos <= bytes.size(), or the subtraction wraps. For a 5-byte name and an empty BIC,
    // size goes from 4 to 10 to 11.
    const std::size_t left = bytes.size() - pos;
    std::size_t size = 4;
    for (int text = 0; text < 2; ++text) {
        if (left < size + 1)
            return 0;
        size += 1 + static_cast<unsigned char>(bytes[pos + size]);
        if (left < size)
            return 0;
    }
    return size;
}

std::int32_t int32At(const char *p)
{
    // Unsigned bytes keep values from 0x80 up from being sign-extended into the higher ones. 80 96
    // 98 00 gives 0x00989680, which is 10000000, on a host of either byte order.
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8
                                     | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24);
}

// The code text of an entry: at most 11 characters ("-2147483648").
struct CodeText {
    // No terminating null is written; only size tells where the text ends.
    char chars[12];
    std::size_t size;
    explicit CodeText(std::int32_t code)
        : size(std::size_t(std::to_chars(chars, chars + sizeof chars, code).ptr - chars)) {}
    std::string_view view() const { return {chars, size}; }
};

// The 8 characters as one number, the first in the highest byte, so that
// keys order as the texts do. The Bundesbank's file lists its codes in
// ascending order, which leaves the index of a real directory sorted as read.
std::uint64_t packKey(std::string_view eight)
{
    // Reads eight characters unchecked, so callers must supply them. "10000000" becomes
    // 0x3130303030303030.
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < kCodeTextLength; ++i)
        key = key << 8 | static_cast<unsigned char>(eight[i]);
    return key;
}

bool isBlank(std::string_view s)
{
    // True for an empty text as well, so a BIC of length 0 counts as blank.
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

} // namespace

LoadResult BankDirectory::load(const QString &path)
{
    clear();
    files::WholeFile in = files::readWholeFile(path, files::maxFileBytes(files::kMaxBankDirectoryBytes));
    if (in.status == files::WholeFile::Status::TooLarge)
        return {LoadResult::Status::TooLarge, 0, files::tooLargeMessage(path, in.size, in.limit)};
    if (!in.ok())
        return {LoadResult::Status::NotOpened, 0, in.reason};
    return take(std::move(in.bytes));
}

LoadResult BankDirectory::parse(std::string_view bytes)
{
    return take(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

LoadResult BankDirectory::take(QByteArray image)
{
    clear();
    m_image = std::move(image);
    const std::string_view bytes(m_image.constData(),
                                 std::min(std::size_t(m_image.size()), kMaxImage));

    // Count the whole entries first, so that the offsets are allocated once,
    // by what the image really holds.
    std::size_t count = 0;
    std::size_t pos = 0;
    for (std::size_t n; pos < bytes.size() && (n = entrySize(bytes, pos)) != 0; pos += n)
        ++count;
    m_entries.reserve(count);
    for (std::size_t at = 0; at < pos; at += entrySize(bytes, at))
        m_entries.push_back(std::uint32_t(at));

    LoadResult result;
    result.entries = count;
    if (pos == std::size_t(m_image.size())) {
        result.status = LoadResult::Status::Loaded;
    } else {
        result.status = LoadResult::Status::CutShort;
        result.detail = QStringLiteral("Eintrag %1 endet vorzeitig bei Byte %2").arg(count + 1).arg(pos);
    }
    return result;
}

void BankDirectory::clear()
{
    m_image.clear();
    m_entries.clear();
    m_index = std::make_unique<Index>();
}

const BankDirectory::Index &BankDirectory::index() const
{
    static const Index none; // of a directory moved from: it is empty
    if (!m_index)
        return none;
    Index &index = *m_index;
    std::call_once(index.built, [this, &index] { buildIndex(index); });
    return index;
}

namespace {

// Sorts the index by (key, position).
void sortIndex(std::vector<std::uint64_t> &keys, std::vector<std::uint32_t> &positions)
{
    struct Slot {
        std::uint64_t key;
        std::uint32_t pos;
    };
    std::vector<Slot> keyed(keys.size());
    for (std::size_t k = 0; k < keyed.size(); ++k)
        keyed[k] = {keys[k], positions[k]};
    std::sort(keyed.begin(), keyed.end(), [](const Slot &a, const Slot &b) {
        return a.key != b.key ? a.key < b.key : a.pos < b.pos;
    });
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        keys[k] = keyed[k].key;
        positions[k] = keyed[k].pos;
    }
}

} // namespace

void BankDirectory::buildIndex(Index &index) const
{
    std::vector<std::uint64_t> &keys = index.keys;
    std::vector<std::uint32_t> &positions = index.positions;
    keys.reserve(m_entries.size());
    positions.reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // The first 8 characters of "<code>;<name>".
        const CodeText code(this->code(i));
        const std::string_view nameStart = name(i).substr(0, kCodeTextLength);
        if (code.size + 1 + nameStart.size() < kCodeTextLength)
            continue;
        char start[kCodeTextLength + 12];
        std::copy_n(code.chars, code.size, start);
        start[code.size] = ';';
        std::copy(nameStart.begin(), nameStart.end(), start + code.size + 1);
        keys.push_back(packKey(std::string_view(start, kCodeTextLength)));
        positions.push_back(std::uint32_t(i));
    }
    // Positions ascend as read, so keys in order are (key, position) in order.
    if (!std::is_sorted(keys.begin(), keys.end()))
        sortIndex(keys, positions);

    // The BIC lookup's answer for every slot, so that it is one step.
    std::vector<std::uint32_t> &lastBic = index.lastBic;
    lastBic.resize(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const bool sameCode = k > 0 && keys[k] == keys[k - 1];
        const std::uint32_t before = sameCode ? lastBic[k - 1] : kNoEntry;
        lastBic[k] = isBlank(bicEntry(positions[k])) ? before : positions[k];
    }
}

std::string_view BankDirectory::textAt(std::size_t offset) const
{
    // Nothing is checked here: offsets must come from entries that take found to be whole.
    const std::size_t n = static_cast<unsigned char>(m_image[qsizetype(offset)]);
    return std::string_view(m_image.constData() + offset + 1, n);
}

std::int32_t BankDirectory::code(std::size_t i) const
{
    return int32At(m_image.constData() + m_entries[i]);
}

std::string_view BankDirectory::name(std::size_t i) const
{
    return textAt(m_entries[i] + 4);
}

std::string_view BankDirectory::bicEntry(std::size_t i) const
{
    // Skips the code, the name's length byte and the name: an entry at 100 with a 5-byte name has
    // its BIC length byte at 110.
    return textAt(m_entries[i] + 4 + 1 + name(i).size());
}

std::string BankDirectory::blzEntry(std::size_t i) const
{
    std::string s(CodeText(code(i)).view());
    s += ';';
    s += name(i);
    return s;
}

std::vector<std::string> BankDirectory::BLZList() const
{
    std::vector<std::string> list;
    list.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        list.push_back(blzEntry(i));
    return list;
}

std::vector<std::string> BankDirectory::BICList() const
{
    std::vector<std::string> list;
    list.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        list.emplace_back(bicEntry(i));
    return list;
}

std::span<const std::uint32_t> BankDirectory::entriesFor(std::string_view codeText) const
{
    if (codeText.size() != kCodeTextLength)
        return {};
    const Index &ix = index();
    const auto [lo, hi] = std::equal_range(ix.keys.begin(), ix.keys.end(), packKey(codeText));
    return std::span<const std::uint32_t>(ix.positions)
        .subspan(std::size_t(lo - ix.keys.begin()), std::size_t(hi - lo));
}

NameRange BankDirectory::namesFor(std::string_view codeText) const
{
    return NameRange(this, entriesFor(codeText));
}

std::optional<std::string_view> BankDirectory::lastNameFor(std::string_view codeText) const
{
    // A matching entry with an empty name yields an empty view, which differs from nullopt.
    const auto entries = entriesFor(codeText);
    if (entries.empty())
        return std::nullopt;
    return name(entries.back());
}

std::optional<std::string_view> BankDirectory::bicFor(std::string_view codeText) const
{
    const auto entries = entriesFor(codeText);
    if (entries.empty())
        return std::nullopt;
    const Index &ix = index();
    const std::size_t lastSlot = std::size_t(entries.data() - ix.positions.data()) + entries.size() - 1;
    const std::uint32_t entry = ix.lastBic[lastSlot];
    if (entry == kNoEntry)
        return std::nullopt;
    return bicEntry(entry);
}

std::string codeText(const QString &field)
{
    // Counts the field's UTF-16 units before conversion; entriesFor checks the length in bytes
    // again.
    if (field.size() != qsizetype(kCodeTextLength))
        return {};
    return text::toCp1252Lossy(field);
}

} // namespace bank
