#include "accountcheck.h"

#include <ktoblzcheck.h>

#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace bank {
namespace {

struct Library {
    std::unique_ptr<AccountNumberCheck> check = std::make_unique<AccountNumberCheck>();
    std::set<std::string> methodsWithoutCode;
};

Library &library()
{
    static Library lib;
    return lib;
}

// Keeps what the library writes to std::cerr (a method it cannot run) off
// the error output while it lives; the caller reports the result itself.
class QuietLibrary {
public:
    QuietLibrary() : m_old(std::cerr.rdbuf(m_swallowed.rdbuf())) {}
    ~QuietLibrary() { std::cerr.rdbuf(m_old); }
    QuietLibrary(const QuietLibrary &) = delete;
    QuietLibrary &operator=(const QuietLibrary &) = delete;

private:
    std::ostringstream m_swallowed;
    std::streambuf *m_old;
};

} // namespace

AccountMethodResult checkAccountMethod(std::string_view bankCode, std::string_view account)
{
    Library &lib = library();
    if (lib.check->bankCount() == 0)
        return AccountMethodResult::NoData;
    const std::string code(bankCode);
    std::string method;
    try {
        method = lib.check->findBank(code).method; // throws for a code it does not hold
    } catch (...) {
        return AccountMethodResult::BankUnknown;
    }
    if (lib.methodsWithoutCode.contains(method))
        return AccountMethodResult::NoMethod;
    AccountNumberCheck::Result result;
    {
        const QuietLibrary quiet;
        result = lib.check->check(code, std::string(account));
    }
    switch (result) {
    case AccountNumberCheck::OK:
        return AccountMethodResult::Matches;
    case AccountNumberCheck::ERROR:
        return AccountMethodResult::DoesNotMatch;
    case AccountNumberCheck::BANK_NOT_KNOWN:
        return AccountMethodResult::BankUnknown;
    case AccountNumberCheck::UNKNOWN:
        break;
    }
    lib.methodsWithoutCode.insert(method);
    return AccountMethodResult::NoMethod;
}

} // namespace bank
