// Helpers for the window tests: a sandbox of folders, scripted answers to
// the program's message boxes and dialogs, a log of the files written into
// a folder, and record files built byte by byte from the file layouts.
#pragma once

#include "bytes.h"
#include "messageboxes.h"
#include "startupoptions.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace apptest {

inline const QString kDomesticName = u"personen21neu.dat"_qs;
inline const QString kSepaName = u"personen22neu.dat"_qs;
inline const QString kDebitName = u"personen23neu.dat"_qs;
inline const QString kSepaDebitName = u"personen24neu.dat"_qs;

// Folders of one test: the program folder, the user's data home (also set
// as XDG_DATA_HOME and HOME so that nothing reaches the real home) and a
// data folder for -setpath.
class Sandbox {
public:
    Sandbox()
    {
        QDir root(m_root.path());
        root.mkpath(u"program"_qs);
        root.mkpath(u"home/.local/share"_qs);
        root.mkpath(u"home/.config"_qs);
        root.mkpath(u"daten"_qs);
        qputenv("HOME", root.filePath(u"home"_qs).toLocal8Bit());
        qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    }

    QString root() const { return m_root.path(); }
    QString path(const QString &relative) const { return QDir(m_root.path()).filePath(relative); }
    QString programFolder() const { return path(u"program"_qs); }
    QString dataHome() const { return path(u"home/.local/share"_qs); }
    QString configHome() const { return path(u"home/.config"_qs); }
    QString userFolder() const { return dataHome() + u"/Kestrova/TalonixPro 3/"_qs; }
    QString dataFolder() const { return path(u"daten"_qs) + u'/'; }

    // Start-up options as the process would give them, with `arguments`.
    app::StartupOptions options(const QStringList &arguments = {}) const
    {
        app::StartupOptions o;
        o.arguments = arguments;
        o.programFolder = programFolder();
        o.dataHome = dataHome();
        o.configHome = configHome();
        return o;
    }
    app::StartupOptions optionsWithDataFolder() const
    {
        return options({u"-setpath"_qs, path(u"daten"_qs)});
    }

    void write(const QString &file, const std::string &bytes) const
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    }

private:
    QTemporaryDir m_root;
};

// Answers every message box and modal dialog of the program while it lives
// and remembers what was shown.
class ScriptedUser {
public:
    explicit ScriptedUser(QMessageBox::StandardButton answer = QMessageBox::Cancel)
        : m_answer(answer)
    {
        ui::setQuestionHandler([this](const ui::Question &q) {
            questions.push_back(q);
            return m_answer;
        });
        ui::setDialogHandler([this](QDialog &dialog) {
            dialogTitles.push_back(dialog.windowTitle());
            return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
        });
    }
    ~ScriptedUser()
    {
        ui::setQuestionHandler({});
        ui::setDialogHandler({});
    }
    ScriptedUser(const ScriptedUser &) = delete;
    ScriptedUser &operator=(const ScriptedUser &) = delete;

    void answer(QMessageBox::StandardButton button) { m_answer = button; }

    std::vector<ui::Question> questions;
    QStringList dialogTitles;
    std::function<int(QDialog &)> onDialog; // runs "inside" a modal dialog

private:
    QMessageBox::StandardButton m_answer;
};

// Answers every file dialog with `answer` while it lives, and remembers the
// questions.
class FileAnswer {
public:
    explicit FileAnswer(QString answer) : m_answer(std::move(answer))
    {
        ui::setFileHandler([this](const ui::FileQuestion &q) {
            questions.push_back(q);
            return m_answer;
        });
    }
    ~FileAnswer() { ui::setFileHandler({}); }
    FileAnswer(const FileAnswer &) = delete;
    FileAnswer &operator=(const FileAnswer &) = delete;

    std::vector<ui::FileQuestion> questions;

private:
    QString m_answer;
};

// The files that appear or change in a folder, in order, from the moment
// the log is made. A file saved by replacing it (a new file renamed over the
// old one, or linked in when there was none) counts as one write; a
// temporary file that is renamed away does not count.
class FolderLog {
public:
    explicit FolderLog(const QString &folder)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                              IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_MODIFY | IN_ATTRIB
                                  | IN_CLOSE_WRITE);
    }
    ~FolderLog()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLog(const FolderLog &) = delete;
    FolderLog &operator=(const FolderLog &) = delete;

    bool ok() const { return m_fd >= 0; }

    // Names of the files written since the last call, one entry per write.
    QStringList writes()
    {
        read();
        return std::exchange(m_writes, {});
    }
    // Every change of any kind since the last call.
    QStringList changes()
    {
        read();
        return std::exchange(m_changes, {});
    }

private:
    void read()
    {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (char *p = buffer; p < buffer + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                const QString name = e->len ? QFile::decodeName(e->name) : QString();
                m_changes << name;
                if (e->mask & (IN_CREATE | IN_MOVED_TO))
                    m_writes << name;
                if (e->mask & IN_MOVED_FROM)
                    m_writes.removeAll(name);
                p += sizeof(inotify_event) + e->len;
            }
        }
    }

    int m_fd = -1;
    QStringList m_writes;
    QStringList m_changes;
};

// Limits the size of files this process writes while it lives: a write
// beyond it fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit fails instead
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    bool m_ok = false;
};

// Every name in `folder`, hidden ones too, sorted.
inline QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Record file images, item by item as the file layouts give them.
inline std::string magic()
{
    return testbytes::Bytes().i32(10952265).str();
}

// One record of `capacities.size()` fields; texts are Windows-1252 bytes.
inline std::string record(const std::vector<std::size_t> &capacities, const std::vector<std::string> &texts)
{
    testbytes::Bytes b;
    for (std::size_t i = 0; i < capacities.size(); ++i)
        b.shortString(capacities[i], i < texts.size() ? texts[i] : std::string());
    return b.str();
}

inline const std::vector<std::size_t> kTransferCapacities{27, 34, 8, 27, 3, 10, 27, 27, 27, 11, 8, 27, 10};
inline const std::vector<std::size_t> kSepaCapacities{27, 34, 11, 27, 3, 10, 27, 27, 27, 12, 8, 27, 10, 2, 2, 11};
// The SEPA direct debit record: debtor, IBAN, BIC, amount, two purpose
// lines, mandate reference, date of signature, sequence.
inline const std::vector<std::size_t> kSepaDebitCapacities{70, 34, 11, 15, 70, 70, 35, 10, 4};

inline std::string widths(const std::vector<std::int32_t> &w)
{
    testbytes::Bytes b;
    b.i32(std::int32_t(w.size()));
    for (std::int32_t x : w)
        b.i32(x);
    return b.str();
}

struct DomesticImage {
    std::vector<std::vector<std::string>> records;
    double form1Y = 0, form2Y = 0, leftMargin = 0, topMargin = 0;
    std::vector<std::int32_t> columnWidths = std::vector<std::int32_t>(13, 50);

    std::string bytes() const
    {
        testbytes::Bytes b;
        b.raw(magic()).i32(std::int32_t(records.size()));
        for (const auto &r : records)
            b.raw(record(kTransferCapacities, r));
        b.zeros(128).f64(form1Y).f64(form2Y).raw(widths(columnWidths)).zeros(128).f64(leftMargin).f64(topMargin);
        return b.str();
    }
};

struct SepaImage {
    std::vector<std::vector<std::string>> records;
    std::vector<std::int32_t> columnWidths = std::vector<std::int32_t>(16, 50);

    std::string bytes() const
    {
        testbytes::Bytes b;
        b.raw(magic()).i32(std::int32_t(records.size())).zeros(128).raw(widths(columnWidths)).zeros(128);
        b.i32(std::int32_t(records.size()));
        for (const auto &r : records)
            b.raw(record(kSepaCapacities, r));
        b.zeros(4 * 128);
        return b.str();
    }
};

struct DebitImage {
    std::vector<std::vector<std::string>> records;
    std::vector<std::int32_t> columnWidths = std::vector<std::int32_t>(13, 50);

    std::string bytes() const
    {
        testbytes::Bytes b;
        b.raw(magic()).i32(std::int32_t(records.size()));
        for (const auto &r : records)
            b.raw(record(kTransferCapacities, r));
        b.zeros(128).raw(widths(columnWidths)).zeros(128);
        return b.str();
    }
};

// personen24neu.dat: "TXSL", version 1, the count, the records of 328
// bytes, the column count and widths.
struct SepaDebitImage {
    std::vector<std::vector<std::string>> records;
    std::vector<std::int32_t> columnWidths = std::vector<std::int32_t>(9, 50);

    std::string bytes() const
    {
        testbytes::Bytes b;
        b.raw("TXSL").i32(1).i32(std::int32_t(records.size()));
        for (const auto &r : records)
            b.raw(record(kSepaDebitCapacities, r));
        b.raw(widths(columnWidths));
        return b.str();
    }
};

inline QByteArray readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

inline std::int32_t i32At(const QByteArray &bytes, qsizetype at)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
    return std::int32_t(u);
}

inline double f64At(const QByteArray &bytes, qsizetype at)
{
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= std::uint64_t(std::uint8_t(bytes[at + i])) << (8 * i);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

} // namespace apptest
