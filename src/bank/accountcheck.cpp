#include "accountcheck.h"

#include <ktoblzcheck.h>

#include <dlfcn.h>
#include <iostream>
#include <memory>
#include <set>
#include <string>

namespace bank {
namespace {

// The library is loaded on the first check of an account, not with the
// program: most runs never check one. Its C functions are looked up by
// name; with C++ they hand out the library's own record type, whose method
// name is a plain member.
struct Library {
    using New = AccountNumberCheck *(*)();
    using BankCount = unsigned int (*)(const AccountNumberCheck *);
    using FindBank = const AccountNumberCheck_Record *(*)(const AccountNumberCheck *, const char *);
    using Check = AccountNumberCheck_Result (*)(const AccountNumberCheck *, const char *, const char *);

    AccountNumberCheck *check = nullptr; // null: the library or its list is missing
    FindBank findBank = nullptr;
    Check checkAccount = nullptr;
    unsigned int banks = 0;
    std::set<std::string> methodsWithoutCode;

    Library()
    {
        void *handle = dlopen("libktoblzcheck.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        const auto make = reinterpret_cast<New>(dlsym(handle, "AccountNumberCheck_new"));
        const auto count = reinterpret_cast<BankCount>(dlsym(handle, "AccountNumberCheck_bankCount"));
        findBank = reinterpret_cast<FindBank>(dlsym(handle, "AccountNumberCheck_findBank"));
        checkAccount = reinterpret_cast<Check>(dlsym(handle, "AccountNumberCheck_check"));
        if (!make || !count || !findBank || !checkAccount)
            return;
        check = make();
        banks = check ? count(check) : 0;
    }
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
    QuietLibrary() : m_old(std::cerr.rdbuf(&swallowed())) {}
    ~QuietLibrary() { std::cerr.rdbuf(m_old); }
    QuietLibrary(const QuietLibrary &) = delete;
    QuietLibrary &operator=(const QuietLibrary &) = delete;

private:
    // Takes every character and keeps none; one for all checks.
    class Swallowed : public std::streambuf {
    protected:
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
    };
    static Swallowed &swallowed()
    {
        static Swallowed none;
        return none;
    }

    std::streambuf *m_old;
};

} // namespace

AccountMethodResult checkAccountMethod(std::string_view bankCode, std::string_view account)
{
    Library &lib = library();
    if (!lib.check || lib.banks == 0)
        return AccountMethodResult::NoData;
    const std::string code(bankCode);
    std::string method;
    try {
        const AccountNumberCheck_Record *bank = lib.findBank(lib.check, code.c_str());
        if (!bank)
            return AccountMethodResult::BankUnknown;
        method = bank->method;
    } catch (...) {
        return AccountMethodResult::BankUnknown;
    }
    if (lib.methodsWithoutCode.contains(method))
        return AccountMethodResult::NoMethod;
    AccountNumberCheck::Result result;
    {
        const QuietLibrary quiet;
        result = lib.checkAccount(lib.check, code.c_str(), std::string(account).c_str());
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
