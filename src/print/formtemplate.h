// The form template: where the printable fields of a bank form lie.
//
// One template file, ueberweisung.fty beside the executable, serves all three
// printed forms; the print engine (printengine.h) maps template field i to
// print slot i and offset pair i. The template is loaded for one print job
// and released after it.
//
// File layout (little-endian, no padding; texts are Windows-1252 bytes ended
// by a 0 byte):
//
//   header   int32 magic 753205, float64 PageWidth, float64 PageHeight (mm),
//            int32 FieldCount (0 or less: no fields)
//   field    31 bytes NameBlock, int32 Left, Top, Right, Bottom (template
//            units), int32 font colour (0x00BBGGRR), int32 font height,
//            text font name, uint8 pitch, int32 size (points), uint8 style
//            -- 62 bytes plus the length of the font name
//   trailer  uint8 SubFormat (must not be 0), text, int32 TemplateWidth,
//            int32 TemplateHeight (template units), int32 reserved
//
// Bytes after the reserved value are not read. Template coordinates start at
// the top left corner of the page; (TemplateWidth, TemplateHeight) is its
// bottom right corner.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace print {

inline constexpr std::int32_t kFtyMagic = 753205; // 0x000B7E35
inline constexpr const char *kTemplateFileName = "ueberweisung.fty";

// Size of a field record without its font name, and the size of its name block.
inline constexpr std::size_t kFieldRecordFixedBytes = 62;
inline constexpr std::size_t kNameBlockBytes = 31;

// The font stored with a field. Printing does not use it (every field is
// printed in the font of the settings); it is kept so that a template can be
// shown and written back unchanged. When a font is built from it, `size`
// decides its height: the loader sets the height first and the size after it.
struct TTemplateFont {
    std::int32_t colour = 0; // Windows colour value 0x00BBGGRR
    std::int32_t height = 0; // Windows font height; negative: character height in pixels
    QString name;
    std::uint8_t pitch = 0;  // 0 default, 1 variable, 2 fixed
    std::int32_t size = 0;   // points
    std::uint8_t style = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    friend bool operator==(const TTemplateFont &, const TTemplateFont &) = default;
};

// One field. The rectangle is in template units; only Left and Top place the
// printed text.
struct TTemplateField {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    TTemplateFont font;
    std::array<std::uint8_t, kNameBlockBytes> nameBlock{}; // kept, not interpreted
    friend bool operator==(const TTemplateField &, const TTemplateField &) = default;
};

// The template in memory. `fields` holds FieldCount records (fieldCount()).
struct TFormTemplate {
    double pageWidth = 0;  // PageWidth, millimetres
    double pageHeight = 0; // PageHeight, millimetres
    std::vector<TTemplateField> fields;
    std::uint8_t subFormat = 0;
    QString trailingText;  // read and kept, not used
    std::int32_t templateWidth = 0;  // TemplateWidth, template units
    std::int32_t templateHeight = 0; // TemplateHeight, template units
    std::int32_t reserved = 0;       // read and not used

    int fieldCount() const { return static_cast<int>(fields.size()); }
    friend bool operator==(const TFormTemplate &, const TFormTemplate &) = default;
};

// Why a template did not load.
struct FtyError {
    enum class Kind {
        NotOpened,            // missing or unreadable file
        TooLarge,             // larger than files::kMaxTemplateBytes: not read
        WrongMagic,           // not a template file (or shorter than the magic)
        UnsupportedSubFormat, // SubFormat byte 0
        EndedEarly,           // the data ended inside the header, a field record or the trailer
    };
    Kind kind = Kind::NotOpened;
    qsizetype offset = 0; // byte position where reading stopped
    int field = 0;        // EndedEarly inside a field record: its number, from 1; else 0
    QString detail;       // NotOpened: the system's reason; TooLarge: "zu groß: …"

    // A German sentence that says what is wrong and where, e.g.
    // "Die Datei endet vorzeitig bei Byte 90, in Feld 2."
    QString message() const;
};

// The German text for a template whose SubFormat byte is 0.
inline constexpr const char16_t *kUnsupportedSubFormatText =
    u"Von diesem Pagemill 2.0 Kernel-Interface nicht unterstütztes Unterformat.";

// Reads the template file at `path` into `tmpl`, replacing what it held.
// Returns true when the magic matched, the sub-format flag was non-zero and
// the whole trailer was read. On failure returns false and, if `error` is
// given, says why. After a failure `tmpl` holds what was read whole before
// the failure: nothing after a failed open or a wrong magic; the header and
// the complete field records otherwise, but never a trailer, so
// TemplateWidth and TemplateHeight are then 0. No message is shown.
bool OpenFTY(const QString &path, TFormTemplate &tmpl, FtyError *error = nullptr);

// The same from a file image in memory (`bytes` is not kept).
bool ReadFTY(QByteArrayView bytes, TFormTemplate &tmpl, FtyError *error = nullptr);

// Empties the template: no fields, no field storage, FieldCount 0. Safe to
// call on an empty template.
void ReleaseTemplate(TFormTemplate &tmpl);

// The file image of `tmpl` in the layout above. Texts are written in
// Windows-1252; a character it cannot hold is dropped, and a name must not
// contain the character U+0000 (the caller checks both).
QByteArray WriteFTY(const TFormTemplate &tmpl);

} // namespace print
