/*
 * Turns a run-time position into access to one of a record's string fields, whose types differ by
 * capacity. field and setField pass a small lambda to withField, which ties the fields into a
 * tuple of references and has withFieldAt run the lambda on the matching one. What field returns
 * points into the record itself, so it must not outlive the record or a later change of that
 * field.
 */
#include "records.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace records {
namespace {

// The fields of a record in record order.
template <class Record>
auto fieldsOf(Record &r)
{
    using Plain = std::remove_const_t<Record>;
    // The order in each tie is the position the lists and take-overs use, so it has to follow the
    // struct's declaration.
    if constexpr (std::is_same_v<Plain, TTransferRecord>)
        return std::tie(r.Empf, r.Konto, r.BLZ, r.Kredit, r.Waehr, r.Preis, r.Zweck1, r.Zweck2, r.Auftrag, r.Konto2,
                        r.BLZ2, r.Kredit2, r.Datum);
    else if constexpr (std::is_same_v<Plain, TSepaRecord>)
        return std::tie(r.Empf, r.IBAN, r.BIC, r.Kredit, r.Waehr, r.Preis, r.Zweck1, r.Zweck2, r.Auftrag, r.Konto2,
                        r.BLZ2, r.Kredit2, r.Datum, r.Laendercode, r.Pruefziffer, r.BIC2);
    else
        return std::tie(r.Empf, r.IBAN, r.BIC, r.Preis, r.Zweck1, r.Zweck2, r.Mandat, r.MandatDatum, r.Sequenz);
}

template <class Fields, class Fn, std::size_t... I>
auto withFieldAt(const Fields &fields, int index, Fn fn, std::index_sequence<I...>)
{
    using Result = decltype(fn(std::get<0>(fields)));
    // The fold over || stops at the first match, so fn runs on one field at most; the comma with
    // true makes a void call usable as a condition.
    if constexpr (std::is_void_v<Result>) {
        (void)((index == int(I) && (fn(std::get<I>(fields)), true)) || ...);
    } else {
        // Stays value-initialized when no position matches, which is how field gives an empty view
        // for -1 or 13 on a TTransferRecord.
        Result result{};
        (void)((index == int(I) && (result = fn(std::get<I>(fields)), true)) || ...);
        return result;
    }
}

// Applies `fn` to the field at `index` of a record, in record order; a
// position outside the record gives what `fn` gives by default and does
// nothing.
template <class Record, class Fn>
auto withField(Record &r, int index, Fn fn)
{
    const auto fields = fieldsOf(r);
    // Catches a field added to the struct but not to fieldsOf; it checks the count, not the order.
    static_assert(std::tuple_size_v<decltype(fields)> == std::remove_const_t<Record>::fieldCount);
    return withFieldAt(fields, index, fn, std::make_index_sequence<std::tuple_size_v<decltype(fields)>>());
}

} // namespace

std::string_view field(const TTransferRecord &r, int index)
{
    return withField(r, index, [](const auto &f) { return f.view(); });
}

std::string_view field(const TSepaRecord &r, int index)
{
    return withField(r, index, [](const auto &f) { return f.view(); });
}

std::string_view field(const TSepaDebitRecord &r, int index)
{
    return withField(r, index, [](const auto &f) { return f.view(); });
}

void setField(TTransferRecord &r, int index, std::string_view bytes)
{
    withField(r, index, [bytes](auto &f) { f.assign(bytes); });
}

void setField(TSepaRecord &r, int index, std::string_view bytes)
{
    withField(r, index, [bytes](auto &f) { f.assign(bytes); });
}

void setField(TSepaDebitRecord &r, int index, std::string_view bytes)
{
    withField(r, index, [bytes](auto &f) { f.assign(bytes); });
}

} // namespace records
