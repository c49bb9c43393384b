// Reading a CSV file into records before they are appended to a list: what
// an import would store, and what is odd about the file.
//
// Lines: CR LF, LF and CR each end a line; Ctrl-Z (0x1A) ends the file; the
// last line needs no end; empty lines are skipped. Lines are counted from 1,
// empty ones included, for the findings.
//
// Fields: a field that begins with a double quote runs to its closing quote;
// a ";" and doubled quotes ("" for ") inside it belong to the text, and the
// backslash escapes of EncodeCSVField are resolved ("\r" CR, "\n" LF, a
// backslash before anything else stays as it is). Anything between the
// closing quote and the next ";" is kept as text; a quote that is never
// closed runs to the end of the line. An unquoted field runs to the next ";"
// and goes through DecodeCSVField. An empty piece after the last ";" is
// dropped. So every export reads back to the records exported, except a text
// holding a backslash followed by r or n, which reads as a line break.
//
// Encoding: a file that starts with the UTF-8 byte order mark, or is valid
// UTF-8 and holds bytes beyond ASCII, is taken as UTF-8 and its texts are
// converted to Windows-1252; a character without a Windows-1252 form
// becomes "?" and is named in the findings. Any other file is taken as
// Windows-1252 bytes as they are.
//
// Header: a first line whose fields are the list's column captions, in
// order (case and surrounding blanks aside), is skipped.
//
// Each text is then cut to its record field's capacity; missing fields stay
// empty and surplus fields are ignored, as in every import.
#pragma once

#include "records.h"

#include <QString>
#include <span>
#include <string_view>
#include <vector>

namespace csv {

enum class Encoding {
    Windows1252,
    Utf8,
    Utf8WithBom,
};

// "Windows-1252", "UTF-8", "UTF-8 mit Byte Order Mark".
QString encodingName(Encoding encoding);

struct Finding {
    enum class Kind {
        FieldCount,  // fewer or more fields than the record kind has
        Unmappable,  // a character without a Windows-1252 form, stored as "?"
        Cut,         // a text longer than its field, cut
        Amount,      // an amount that is no number
        Iban,        // a payee IBAN that fails the check
        Duplicate,   // equal to a record already in the list
        MandateDate, // a SEPA direct debit's mandate date that is no TT.MM.JJJJ date
        Sequence,    // a SEPA direct debit's sequence other than FRST, RCUR, OOFF, FNAL
    };
    Kind kind = Kind::FieldCount;
    int line = 0;    // counted from 1
    int field = -1;  // column counted from 0, or -1 for the whole line
    QString message; // German, one line, beginning with "Zeile N"
};

template <class Record>
struct ImportPlan {
    std::vector<Record> records; // as they will be stored, in file order
    std::vector<int> lines;      // the line of each record
    std::vector<bool> duplicate; // each record: equal to one already in the list
    Encoding encoding = Encoding::Windows1252;
    bool headerSkipped = false;
    std::vector<Finding> findings; // in line order

    int duplicates() const;
};

// Reads `bytes` as described above. `existing` is the list the records are
// meant for: records equal to one of it are marked and found. Any bytes are
// accepted. Throws std::bad_alloc only if memory runs out.
ImportPlan<records::TSepaRecord> planSepa(std::string_view bytes,
                                          std::span<const records::TSepaRecord> existing = {});
ImportPlan<records::TTransferRecord>
planDomestic(std::string_view bytes, std::span<const records::TTransferRecord> existing = {});
// SEPA direct debits: besides the amount and the IBAN, a mandate date that
// is given but no TT.MM.JJJJ date and a sequence that is given but none of
// FRST, RCUR, OOFF, FNAL (case aside) are found. Both are stored as read.
ImportPlan<records::TSepaDebitRecord>
planSepaDebit(std::string_view bytes, std::span<const records::TSepaDebitRecord> existing = {});

// Appends the plan's records to `into`, without the duplicates if
// `skipDuplicates`. Returns how many were appended.
int appendPlan(const ImportPlan<records::TSepaRecord> &plan,
               std::vector<records::TSepaRecord> &into, bool skipDuplicates);
int appendPlan(const ImportPlan<records::TTransferRecord> &plan,
               std::vector<records::TTransferRecord> &into, bool skipDuplicates);
int appendPlan(const ImportPlan<records::TSepaDebitRecord> &plan,
               std::vector<records::TSepaDebitRecord> &into, bool skipDuplicates);

// "1 Datensatz angefügt.", "3 Datensätze angefügt, 2 gleiche übersprungen."
QString importSummary(int appended, int skipped);

} // namespace csv
