// talonix-cli check iban TEXT (the words after "iban" are one IBAN, so it
// may be given in groups) and check konto BANKLEITZAHL KONTONUMMER: one
// line with the verdict and its reason; exit status 1 only for "ungültig".
// check creditor-id TEXT the same for a creditor identifier (the words
// after "creditor-id" are one identifier).
//
// check iban - and check konto - check many in one run: one IBAN, or one
// "BANKLEITZAHL KONTONUMMER" pair, per line of standard input, and one
// verdict line per input line, in their order; exit status 1 when any line
// is "ungültig".
#include "clisupport.h"
#include "commands.h"

#include "bankdirectory.h"
#include "creditorid.h"
#include "ibancheck.h"

#include "wholefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace cli {
namespace {

// The directory for the checks; without one, bank codes are not judged.
bank::BankDirectory checkDirectory(const Folders &folders)
{
    const QString path = folders.program + QLatin1String(bank::kDirectoryFileName);
    bank::BankDirectory banks;
    if (banks.load(path).status == bank::LoadResult::Status::NotOpened)
        err(QStringLiteral("Hinweis: Das Bankleitzahlenverzeichnis %1 konnte nicht gelesen werden; "
                           "Bankleitzahlen werden nicht geprüft.\n")
                .arg(quoted(path)));
    return banks;
}

int verdictLine(const bank::CheckResult &result)
{
    switch (result.verdict) {
    case bank::Verdict::Valid:
        out(QStringLiteral("gültig: %1\n").arg(result.reason));
        return kOk;
    case bank::Verdict::Invalid:
        out(QStringLiteral("ungültig: %1\n").arg(result.reason));
        return kFailed;
    case bank::Verdict::None:
        break;
    }
    out(QStringLiteral("nicht geprüft: %1\n").arg(result.reason));
    return kOk;
}

// The longest line of a batch, in bytes without its line end: far more
// than an IBAN in groups or a pair of numbers with blanks around them.
constexpr std::size_t kLongestLine = 256;

int checkIbanLine(std::string_view line, const bank::BankDirectory &banks)
{
    const QString iban = QString::fromUtf8(line.data(), qsizetype(line.size()));
    if (iban.trimmed().isEmpty())
        return verdictLine({bank::Verdict::Invalid, QStringLiteral("keine IBAN angegeben")});
    return verdictLine(bank::checkIban(iban, banks));
}

int checkAccountLine(std::string_view line, const bank::BankDirectory &banks)
{
    const QStringList words =
        QString::fromUtf8(line.data(), qsizetype(line.size())).simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return verdictLine({bank::Verdict::Invalid, QStringLiteral("keine Bankleitzahl angegeben")});
    if (words.size() == 1)
        return verdictLine({bank::Verdict::Invalid, QStringLiteral("keine Kontonummer angegeben")});
    if (words.size() > 2)
        return verdictLine({bank::Verdict::Invalid, QStringLiteral("mehr als Bankleitzahl und Kontonummer angegeben")});
    return verdictLine(bank::checkAccount(words[0], words[1], banks));
}

// Reads standard input line by line (LF or CR LF; a last line without
// its end counts), hands each line to `check` and returns kFailed when any
// was invalid. A line longer than kLongestLine is invalid and not kept.
template <class Check>
int checkLines(Check check)
{
    int status = kOk;
    std::string line;
    bool tooLong = false;
    const auto finishLine = [&] {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const int verdict = tooLong ? verdictLine({bank::Verdict::Invalid,
                                                   QStringLiteral("Zeile länger als %1 Bytes").arg(kLongestLine)})
                                    : check(std::string_view(line));
        if (verdict != kOk)
            status = kFailed;
        line.clear();
        tooLong = false;
    };
    char buffer[1 << 16];
    bool open = false; // a line has begun and not ended yet
    int readError = 0;
    for (;;) {
        // The verdicts so far go out before the program waits for more
        // input, so that a program feeding it line by line gets each answer.
        std::fflush(stdout);
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            readError = n < 0 ? errno : 0;
            break;
        }
        std::string_view rest(buffer, std::size_t(n));
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end);
            // One byte more than the longest line: room for a CR before the LF.
            if (!tooLong && line.size() + piece.size() <= kLongestLine + 1)
                line.append(piece);
            else
                tooLong = true;
            open = true;
            if (end == std::string_view::npos)
                break;
            if (!tooLong && line.size() > kLongestLine && line.back() != '\r')
                tooLong = true;
            finishLine();
            open = false;
            rest.remove_prefix(end + 1);
        }
    }
    if (open) {
        if (line.size() > kLongestLine)
            tooLong = true;
        finishLine();
    }
    if (readError != 0)
        return failure(withReason(QStringLiteral("Die Standardeingabe konnte nicht gelesen werden."),
                                  files::reasonOf(readError, QString::fromLocal8Bit(std::strerror(readError)))));
    return status;
}

} // namespace

int checkCommand(const CommandLine &c)
{
    const QStringList &w = c.words;
    if (w.size() == 3 && w[2] == QLatin1String("-")
        && (w[1] == QLatin1String("iban") || w[1] == QLatin1String("konto"))) {
        const bank::BankDirectory banks = checkDirectory(foldersOf(c, false));
        if (w[1] == QLatin1String("iban"))
            return checkLines([&](std::string_view line) { return checkIbanLine(line, banks); });
        return checkLines([&](std::string_view line) { return checkAccountLine(line, banks); });
    }
    if (w.size() >= 3 && w[1] == QLatin1String("iban")) {
        const QString iban = w.mid(2).join(u' ');
        if (iban.trimmed().isEmpty())
            return verdictLine({bank::Verdict::Invalid, QStringLiteral("keine IBAN angegeben")});
        return verdictLine(bank::checkIban(iban, checkDirectory(foldersOf(c, false))));
    }
    if (w.size() >= 3 && w[1] == QLatin1String("creditor-id")) {
        const QString id = w.mid(2).join(u' ');
        if (id.trimmed().isEmpty())
            return verdictLine({bank::Verdict::Invalid,
                                QStringLiteral("keine Gläubiger-Identifikationsnummer angegeben")});
        return verdictLine(sepa::checkCreditorId(id));
    }
    if (w.size() == 4 && w[1] == QLatin1String("konto")) {
        if (w[3].trimmed().isEmpty())
            return verdictLine({bank::Verdict::Invalid, QStringLiteral("keine Kontonummer angegeben")});
        return verdictLine(bank::checkAccount(w[2], w[3], checkDirectory(foldersOf(c, false))));
    }
    return wrongArguments(w[0]);
}

} // namespace cli
