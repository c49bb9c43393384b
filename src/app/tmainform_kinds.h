// For the main window's own sources: what belongs to each form kind of the
// window in the print core and in the arrays of per-kind controls.
#pragma once

#include "printjob.h"
#include "tmainform.h"

#include <cstddef>

namespace app {

// The print job of a form kind.
inline print::PrintJobKind jobKindOf(TMainForm::FormKind kind)
{
    switch (kind) {
    case TMainForm::FormKind::Domestic:
        return print::PrintJobKind::Domestic;
    case TMainForm::FormKind::Sepa:
        return print::PrintJobKind::Sepa;
    case TMainForm::FormKind::Debit:
    case TMainForm::FormKind::SepaDebit: // not printed on a form
        break;
    }
    return print::PrintJobKind::Debit;
}

// The index of a form kind in the window's per-kind arrays (domestic, SEPA,
// debit), such as FormsPerSheetEdit.
inline std::size_t kindIndex(TMainForm::FormKind kind)
{
    switch (kind) {
    case TMainForm::FormKind::Domestic:
        return 0;
    case TMainForm::FormKind::Sepa:
        return 1;
    case TMainForm::FormKind::Debit:
    case TMainForm::FormKind::SepaDebit: // has no print settings
        break;
    }
    return 2;
}

} // namespace app
