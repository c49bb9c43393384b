// Record layouts of the three saved-record lists.
//
// Every field is a short string: one length byte followed by `Capacity`
// single-byte (Windows-1252) characters. The records are plain byte blocks
// with no padding, so the in-memory layout is the file layout:
// TTransferRecord is 259 bytes (domestic transfers and direct debits),
// TSepaRecord 281 bytes (SEPA transfers), TSepaDebitRecord 328 bytes (SEPA
// direct debits).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace records {

template <std::size_t Capacity>
struct ShortString {
    std::uint8_t length = 0;
    std::array<char, Capacity> chars{};

    static constexpr std::size_t capacity = Capacity;

    // The stored text. A length byte above the capacity (a damaged file)
    // reads as the whole capacity; the byte itself is kept as it is.
    std::string_view view() const
    {
        const std::size_t n = length <= Capacity ? length : Capacity;
        return {chars.data(), n};
    }

    // Stores `bytes`, cut to the capacity. The bytes behind the text become 0.
    void assign(std::string_view bytes)
    {
        const std::size_t n = bytes.size() <= Capacity ? bytes.size() : Capacity;
        chars.fill(0);
        for (std::size_t i = 0; i < n; ++i)
            chars[i] = bytes[i];
        length = static_cast<std::uint8_t>(n);
    }

    friend bool operator==(const ShortString &, const ShortString &) = default;
};

// A domestic transfer or a direct debit. On the domestic screen the first
// party is the recipient and the second the originator; on the debit screen
// the first party is the payer and the second the payee.
struct TTransferRecord {
    ShortString<27> Empf;
    ShortString<34> Konto;
    ShortString<8> BLZ;
    ShortString<27> Kredit;
    ShortString<3> Waehr;
    ShortString<10> Preis;
    ShortString<27> Zweck1;
    ShortString<27> Zweck2;
    ShortString<27> Auftrag;
    ShortString<11> Konto2;
    ShortString<8> BLZ2;
    ShortString<27> Kredit2;
    ShortString<10> Datum;

    static constexpr int fieldCount = 13;
    friend bool operator==(const TTransferRecord &, const TTransferRecord &) = default;
};

// A SEPA transfer.
struct TSepaRecord {
    ShortString<27> Empf;
    ShortString<34> IBAN;
    ShortString<11> BIC;
    ShortString<27> Kredit;
    ShortString<3> Waehr;
    ShortString<10> Preis;
    ShortString<27> Zweck1;
    ShortString<27> Zweck2;
    ShortString<27> Auftrag;
    ShortString<12> Konto2;
    ShortString<8> BLZ2;
    ShortString<27> Kredit2;
    ShortString<10> Datum;
    ShortString<2> Laendercode;
    ShortString<2> Pruefziffer;
    ShortString<11> BIC2;

    static constexpr int fieldCount = 16;
    friend bool operator==(const TSepaRecord &, const TSepaRecord &) = default;
};

// A SEPA direct debit: the debtor ("Zahlungspflichtiger") and the debtor's
// account, the amount, two purpose lines and the mandate the debit rests on.
// `MandatDatum` is the day the mandate was signed as TT.MM.JJJJ, `Sequenz`
// one of FRST, RCUR, OOFF, FNAL. The creditor is one for all debits and
// lives in the settings, not in the record.
struct TSepaDebitRecord {
    ShortString<70> Empf;
    ShortString<34> IBAN;
    ShortString<11> BIC;
    ShortString<15> Preis;
    ShortString<70> Zweck1;
    ShortString<70> Zweck2;
    ShortString<35> Mandat;
    ShortString<10> MandatDatum;
    ShortString<4> Sequenz;

    static constexpr int fieldCount = 9;
    friend bool operator==(const TSepaDebitRecord &, const TSepaDebitRecord &) = default;
};

static_assert(sizeof(TTransferRecord) == 259 && alignof(TTransferRecord) == 1);
static_assert(sizeof(TSepaRecord) == 281 && alignof(TSepaRecord) == 1);
static_assert(sizeof(TSepaDebitRecord) == 328 && alignof(TSepaDebitRecord) == 1);

// Field access by position (0-based, in record order), for the list columns,
// the CSV columns and the like. A position outside the record reads as empty
// and stores nothing.
std::string_view field(const TTransferRecord &r, int index);
std::string_view field(const TSepaRecord &r, int index);
std::string_view field(const TSepaDebitRecord &r, int index);
void setField(TTransferRecord &r, int index, std::string_view bytes);
void setField(TSepaRecord &r, int index, std::string_view bytes);
void setField(TSepaDebitRecord &r, int index, std::string_view bytes);

} // namespace records
