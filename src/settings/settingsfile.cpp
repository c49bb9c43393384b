#include "settingsfile.h"

#include "pathnames.h"
#include "storedvalues.h"
#include "wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace settings {
namespace {

QString storeFile(const QString &configHome, const QString &baseName, const char *extension)
{
    if (configHome.isEmpty() || baseName.isEmpty())
        return {};
    return QDir(configHome).filePath(baseName + QLatin1Char('/') + baseName + QLatin1String(extension));
}

// "[Name]" with blanks allowed around; the name, or nullopt for other lines.
std::optional<QString> sectionHeader(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return std::nullopt;
    return t.mid(1, t.size() - 2).trimmed();
}

struct Block {
    std::optional<QString> name; // none: the lines before the first header
    QStringList lines;           // the header line included
};

// The file's lines grouped by section, every line kept as it was.
QList<Block> blocksOf(const QString &content)
{
    QList<Block> blocks{Block{}};
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the final line break
        if (const auto name = sectionHeader(line))
            blocks.append(Block{name, {}});
        blocks.last().lines.append(line);
    }
    return blocks;
}

enum class ReadState { Missing, Read, TooLarge, Unreadable };

// `reason` says why an existing file could not be read.
ReadState readText(const QString &path, QString &content, QString *reason = nullptr)
{
    files::WholeFile file = files::readWholeFile(path, kMaxFileSize);
    switch (file.status) {
    case files::WholeFile::Status::Missing:
        return ReadState::Missing;
    case files::WholeFile::Status::TooLarge:
        return ReadState::TooLarge;
    case files::WholeFile::Status::Unreadable:
        if (reason)
            *reason = file.reason;
        return ReadState::Unreadable;
    case files::WholeFile::Status::Read:
        break;
    }
    QByteArray &bytes = file.bytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Bytes that are not UTF-8 (a folder name, say) are kept as they are.
    content = files::decodeName(bytes);
    return ReadState::Read;
}

QString oneLine(QString value)
{
    for (QChar &c : value)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return value;
}

} // namespace

QString registryFilePath(const QString &configHome, const QString &baseName)
{
    return storeFile(configHome, baseName, ".conf");
}

QString iniFilePath(const QString &configHome, const QString &baseName)
{
    return storeFile(configHome, baseName, ".INI");
}

QString baseNameOf(const QString &executablePath)
{
    const QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    return base.isEmpty() ? QString::fromUtf16(kDefaultBaseName) : base;
}

std::optional<QString> Section::text(const QString &name) const
{
    for (const auto &[key, value] : m_values)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return storedText(value); // the same ends removed as on writing
    return std::nullopt;
}

std::optional<bool> Section::boolean(const QString &name) const
{
    const auto t = text(name);
    return t ? parseBool(*t) : std::nullopt;
}

std::optional<double> Section::number(const QString &name) const
{
    const auto t = text(name);
    return t ? parseNumber(*t) : std::nullopt;
}

Section readSection(const QString &path, const QString &section)
{
    QString content;
    if (path.isEmpty() || readText(path, content) != ReadState::Read)
        return {};
    for (const Block &block : blocksOf(content)) {
        if (!block.name || block.name->compare(section, Qt::CaseInsensitive) != 0)
            continue;
        QList<QPair<QString, QString>> values;
        for (qsizetype i = 1; i < block.lines.size(); ++i) {
            const QString &line = block.lines[i];
            const QString t = line.trimmed();
            if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
                continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString key = line.left(eq).trimmed();
            if (!key.isEmpty())
                values.append({key, line.mid(eq + 1).trimmed()});
        }
        return Section(std::move(values));
    }
    return {};
}

namespace {

// `content` with section `section` replaced by `values` (appended when the
// text has none); every other line stays as it was.
QString withSection(const QString &content, const QString &section, const QList<QPair<QString, QString>> &values)
{
    QStringList ours{QLatin1Char('[') + section + QLatin1Char(']')};
    for (const auto &[name, value] : values)
        ours.append(name + QLatin1Char('=') + oneLine(value));

    QList<Block> blocks = blocksOf(content);
    bool replaced = false;
    for (Block &block : blocks) {
        if (block.name && block.name->compare(section, Qt::CaseInsensitive) == 0) {
            // The blank lines that separate it from the next section stay.
            QStringList tail;
            while (!block.lines.isEmpty() && block.lines.last().trimmed().isEmpty())
                tail.prepend(block.lines.takeLast());
            block.lines = replaced ? QStringList() : ours + tail;
            replaced = true;
        }
    }
    if (!replaced) {
        Block &last = blocks.last();
        if (!last.lines.isEmpty() && !last.lines.last().trimmed().isEmpty())
            last.lines.append(QString());
        blocks.append(Block{section, ours});
    }

    QString out;
    for (const Block &block : blocks)
        for (const QString &line : block.lines)
            out += line + QLatin1Char('\n');
    return out;
}

// Writes `text` as the whole file `path`, through a file beside it that is
// renamed over it.
std::optional<WriteError> replaceFile(const QString &path, const QString &text)
{
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!folder.isEmpty() && !files::makeFolders(folder))
        return WriteError{path, QStringLiteral("Ordner %1 kann nicht angelegt werden").arg(files::shownName(folder))};
    QString reason;
    if (!files::writeFileAtomically(path, files::encodeName(text), &reason))
        return WriteError{path, reason};
    return std::nullopt;
}

} // namespace

void SectionWrites::add(const QString &path, const QString &section, QList<QPair<QString, QString>> values)
{
    m_writes.append(Write{path, section, std::move(values)});
}

QList<WriteError> SectionWrites::commit()
{
    QList<WriteError> errors;
    QStringList done;
    for (const Write &first : std::as_const(m_writes)) {
        if (done.contains(first.path))
            continue;
        done.append(first.path);
        if (first.path.isEmpty()) {
            errors.append(WriteError{first.path, QStringLiteral("Kein Ordner für die Einstellungen bekannt")});
            continue;
        }

        // An existing file that cannot be read is not replaced: its other
        // sections would be lost. A file too large to be one of ours is.
        QString content, reason;
        const ReadState state = readText(first.path, content, &reason);
        if (state == ReadState::Unreadable) {
            errors.append(WriteError{first.path, reason});
            continue;
        }
        if (state == ReadState::TooLarge)
            content.clear();

        QString text = content;
        for (const Write &write : std::as_const(m_writes))
            if (write.path == first.path)
                text = withSection(text, write.section, write.values);
        // A file that already holds this text is left alone.
        if (state == ReadState::Read && text == content)
            continue;
        if (auto error = replaceFile(first.path, text))
            errors.append(*error);
    }
    m_writes.clear();
    return errors;
}

std::optional<WriteError> writeSection(const QString &path, const QString &section,
                                       const QList<QPair<QString, QString>> &values)
{
    SectionWrites writes;
    writes.add(path, section, values);
    const QList<WriteError> errors = writes.commit();
    if (errors.isEmpty())
        return std::nullopt;
    return errors.first();
}

} // namespace settings
