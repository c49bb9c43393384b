// The settings files: where the stored option and field values of the five
// windows live, and how one window's section is read and written.
//
// Two plain-text INI files in <config home>/<base>/ ("talonix" for the
// program): <base>.conf holds the sections TMainForm, TToPrintForm and
// TUmbenennenForm, <base>.INI the sections TDataPathForm and TOverTakeForm.
// Each section is a "[Name]" line followed by "name=value" lines; every value
// is text (see storedvalues.h for the formats).
//
// Reading is tolerant: a missing, unreadable or damaged file, a line that is
// not "name=value" and a value that cannot be converted never stop anything;
// what cannot be read is simply absent. Writing replaces one section and
// keeps every other line of the file as it was; the file is replaced as a
// whole (written beside it, then renamed over it), so a failed write leaves
// the old file untouched.
//
// Names of sections and values are compared without regard to letter case,
// as the program's stores always did. Files are UTF-8.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace settings {

// The executable's base name used when none is known.
inline constexpr char16_t kDefaultBaseName[] = u"talonix";

// <configHome>/<baseName>/<baseName>.conf and .INI; empty when configHome
// or baseName is empty (then nothing is read or written).
QString registryFilePath(const QString &configHome, const QString &baseName);
QString iniFilePath(const QString &configHome, const QString &baseName);

// The base name of an executable's path without its extension
// ("/usr/bin/talonix" -> "talonix", "x/Prog.exe" -> "Prog");
// kDefaultBaseName when the path has none.
QString baseNameOf(const QString &executablePath);

// One section as read: its values in file order. Lookups ignore letter case;
// when a name occurs twice, the first occurrence counts.
class Section {
public:
    Section() = default;
    explicit Section(QList<QPair<QString, QString>> values) : m_values(std::move(values)) {}

    bool isEmpty() const { return m_values.isEmpty(); }
    const QList<QPair<QString, QString>> &values() const { return m_values; }

    // The raw text of value `name`, blanks and control characters around it
    // removed (as storedText does on writing); nullopt when
    // the section has no such value.
    std::optional<QString> text(const QString &name) const;

    // Typed getters by value name (e.g. "GrenzeCheck_Checked"); nullopt when
    // the value is missing or does not convert (see storedvalues.h).
    std::optional<bool> boolean(const QString &name) const;
    std::optional<double> number(const QString &name) const;

private:
    QList<QPair<QString, QString>> m_values;
};

// Reads section `section` of the settings file `path`. A missing file or
// section, or one that cannot be read, gives an empty section. Files over
// kMaxFileSize bytes are not read.
Section readSection(const QString &path, const QString &section);

inline constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

// Why a write failed: the file and the system's reason.
struct WriteError {
    QString path;
    QString reason;
};

// Replaces section `section` of the settings file `path` by `values`, in
// the order given (the section is appended when the file has none), creating
// the file and its folder when missing. Line breaks inside a value are
// written as blanks. A file that already holds the resulting text is not
// written at all. Returns the error when the file could not be written;
// the old file is then unchanged.
std::optional<WriteError> writeSection(const QString &path, const QString &section,
                                       const QList<QPair<QString, QString>> &values);

// Several sections written together, as writeSection writes one: each file
// is read once and written at most once, with all of its sections replaced
// in the order they were added, and only when its text changes.
class SectionWrites {
public:
    void add(const QString &path, const QString &section, QList<QPair<QString, QString>> values);
    bool isEmpty() const { return m_writes.isEmpty(); }

    // Writes the files in the order their first section was added. Returns
    // one error for each file that could not be written (that file is then
    // unchanged, and none of its sections is stored); the others are written
    // all the same. Clears what was added.
    QList<WriteError> commit();

private:
    struct Write {
        QString path;
        QString section;
        QList<QPair<QString, QString>> values;
    };
    QList<Write> m_writes;
};

} // namespace settings
