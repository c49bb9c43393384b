#include "records.h"

#include <type_traits>

namespace records {
namespace {

// Applies `fn` to the field at `index` of a record, in record order.
template <class Record, class Fn>
auto withField(Record &r, int index, Fn fn)
{
    if constexpr (std::is_same_v<std::remove_const_t<Record>, TTransferRecord>) {
        switch (index) {
        case 0: return fn(r.Empf);
        case 1: return fn(r.Konto);
        case 2: return fn(r.BLZ);
        case 3: return fn(r.Kredit);
        case 4: return fn(r.Waehr);
        case 5: return fn(r.Preis);
        case 6: return fn(r.Zweck1);
        case 7: return fn(r.Zweck2);
        case 8: return fn(r.Auftrag);
        case 9: return fn(r.Konto2);
        case 10: return fn(r.BLZ2);
        case 11: return fn(r.Kredit2);
        case 12: return fn(r.Datum);
        }
    } else if constexpr (std::is_same_v<std::remove_const_t<Record>, TSepaDebitRecord>) {
        switch (index) {
        case 0: return fn(r.Empf);
        case 1: return fn(r.IBAN);
        case 2: return fn(r.BIC);
        case 3: return fn(r.Preis);
        case 4: return fn(r.Zweck1);
        case 5: return fn(r.Zweck2);
        case 6: return fn(r.Mandat);
        case 7: return fn(r.MandatDatum);
        case 8: return fn(r.Sequenz);
        }
    } else {
        switch (index) {
        case 0: return fn(r.Empf);
        case 1: return fn(r.IBAN);
        case 2: return fn(r.BIC);
        case 3: return fn(r.Kredit);
        case 4: return fn(r.Waehr);
        case 5: return fn(r.Preis);
        case 6: return fn(r.Zweck1);
        case 7: return fn(r.Zweck2);
        case 8: return fn(r.Auftrag);
        case 9: return fn(r.Konto2);
        case 10: return fn(r.BLZ2);
        case 11: return fn(r.Kredit2);
        case 12: return fn(r.Datum);
        case 13: return fn(r.Laendercode);
        case 14: return fn(r.Pruefziffer);
        case 15: return fn(r.BIC2);
        }
    }
    return decltype(fn(r.Empf))();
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
