// Turns the Bundesbank's bank code file into the program's blz.dat.
//
// The Bundesbank publishes the German bank codes as fixed-width text, one
// bank or branch a line, 168 characters a line in ISO 8859-1, lines ended
// by CR LF (LF alone and a last line without an end are accepted too).
// Columns used, counted from 1:
//
//     1-8     bank code, 8 digits
//      9      feature: "1" on the bank's own line, "2" on a branch's
//   108-134   short name (27 characters, made for forms)
//   140-150   BIC, blank where there is none
//
// A good line gives a blz.dat entry of the code as a number, the short name
// and the BIC with their trailing blanks removed (an empty BIC where the
// columns are blank). The codes follow in the order they first appear; the
// entries of one code are its branches' distinct names, each once with the
// first line of that name, in the order they first appear, and last the
// bank's own line. A branch that bears the bank's own name is left out.
// The directory's lookups (the last name, the last non-blank BIC of a code)
// so give the bank's own name and BIC, and a drop-down of a code's names
// shows each name once. The text bytes are kept as they are:
// ISO 8859-1 letters are the same bytes in Windows-1252. A line of another
// length, or whose code is not 8 digits, is reported and skipped: the first
// kListedLineProblems of them one by one, the rest only as a count, so that
// any input, however many bad lines it has, gives a short report and keeps
// memory bounded.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bank {

inline constexpr std::size_t kBundesbankLineLength = 168;
inline constexpr std::size_t kListedLineProblems = 100;

// A line of the input that gave no entry.
struct LineProblem {
    enum class Kind {
        WrongLength,   // not 168 characters without its line end
        CodeNotDigits, // columns 1-8 are not 8 digits
    };
    std::size_t line = 0;   // counted from 1
    Kind kind = Kind::WrongLength;
    std::size_t length = 0; // characters of the line without its line end

    // For the tool's error output, e.g. "Zeile 17: 120 statt 168 Zeichen, übersprungen".
    QString message() const;
    friend bool operator==(const LineProblem &, const LineProblem &) = default;
};

// Appends to `out` the blz.dat entries of the good lines of `input`, in the
// order above, and to `problems` one item per line that was skipped while it holds fewer
// than kListedLineProblems items; each further skipped line only adds 1 to
// `unlisted`. Returns the number of entries written.
std::size_t buildDirectory(std::string_view input, std::string &out,
                           std::vector<LineProblem> &problems, std::size_t &unlisted);

// The line for skipped lines beyond the listed ones, e.g.
// "weitere 199900 Zeilen übersprungen".
QString unlistedProblemsMessage(std::size_t unlisted);

struct BuildResult {
    bool ok = false;
    std::size_t entries = 0;
    std::vector<LineProblem> problems; // at most kListedLineProblems
    std::size_t unlistedProblems = 0;  // skipped lines beyond `problems`
    QString error; // when !ok: what failed, naming the file

    // One message per listed problem, then the count of the unlisted ones
    // when there are any.
    QStringList problemReport() const;
};

// Reads the Bundesbank file at `inputPath` and writes blz.dat to
// `outputPath`. The output is replaced as a whole or not at all: an
// unreadable input, an input without a single good line, or a failed write
// leave whatever was at `outputPath` untouched.
BuildResult buildDirectoryFile(const QString &inputPath, const QString &outputPath);

} // namespace bank
