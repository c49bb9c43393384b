// The check of a German account number against the check-digit method of
// its bank, through Debian's KtoBLZCheck library (libktoblzcheck). The
// library brings its own list of banks and their methods; library and list
// are loaded once, on the first check, and kept for the rest of the run.
//
// Only the library's verdict is passed on: this program computes no check
// digits of accounts itself.
#pragma once

#include <string_view>

namespace bank {

enum class AccountMethodResult {
    Matches,      // the account number passes the bank's method
    DoesNotMatch, // it fails the bank's method
    NoMethod,     // the library has no implementation of the bank's method
    BankUnknown,  // the library's list does not hold the bank code
    NoData,       // the library found no list of banks at all
};

// Checks `account` (digits, up to 10) against the method of the bank
// `bankCode` (8 digits). The caller checks the form of both first. What
// the library would write to the error output is kept off it. Each method
// the library cannot run is tried once a run; later accounts of its banks
// give NoMethod at once.
AccountMethodResult checkAccountMethod(std::string_view bankCode, std::string_view account);

} // namespace bank
