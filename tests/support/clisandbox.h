// talonix-cli run as a process on folders of its own: a temporary data
// folder ("daten"), program folder ("programm") and home (with its config
// and data homes), so that nothing reaches the real home. Tests that link
// this define TALONIX_CLI, the program's path.
#pragma once

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testcli {

// What a run gave: exit status (-1 when it crashed or did not end in time)
// and its output.
struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

struct RunOptions {
    // --data and --program-dir name the sandbox's folders; without them the
    // program finds its folders itself (the stored choice, its own folder).
    bool dataFolder = true;
    bool programFolder = true;
    // Added to the environment; an empty value removes the variable.
    QMap<QString, QString> environment;
    // Runs in the new process before the program starts.
    std::function<void()> inChild;
    int timeoutMs = 60000; // for run(): a run that takes longer counts as crashed
    QByteArray input;      // for run(): standard input (else none)
};

inline QByteArray readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
}

inline bool writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The folders a run uses: --data and --program-dir, and the home with its
// config and data homes.
struct Folders {
    QString data, program, home, configHome, dataHome;
};

// Starts the program, owned by `parent`; the folder options go before a
// "--", after which nothing is an option.
inline QProcess *start(const Folders &folders, const QStringList &arguments, QObject *parent,
                       const RunOptions &options = {})
{
    auto *process = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folders.home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.configHome);
    env.insert(QStringLiteral("XDG_DATA_HOME"), folders.dataHome);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (auto it = options.environment.begin(); it != options.environment.end(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    process->setProcessEnvironment(env);
    if (options.inChild)
        process->setChildProcessModifier(options.inChild);
    QStringList named;
    if (options.dataFolder)
        named << QStringLiteral("--data") << folders.data;
    if (options.programFolder)
        named << QStringLiteral("--program-dir") << folders.program;
    QStringList all = arguments;
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    for (qsizetype i = 0; i < named.size(); ++i)
        all.insert(end < 0 ? all.size() : end + i, named[i]);
    process->start(QStringLiteral(TALONIX_CLI), all);
    return process;
}

inline Result run(const Folders &folders, const QStringList &arguments, const RunOptions &options = {})
{
    QObject owner;
    QProcess &process = *start(folders, arguments, &owner, options);
    if (!options.input.isEmpty())
        process.write(options.input);
    process.closeWriteChannel();
    Result r;
    if (!process.waitForFinished(options.timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = process.exitCode();
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

// Files by the bytes of their names; "<fehlt>" for a file that cannot be read.
inline QByteArray fileBytes(const QByteArray &path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<fehlt>";
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

inline bool writeBytes(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

// The program with exactly these argument bytes and this environment (names
// that are not UTF-8 reach it as a shell would pass them); its output is
// kept in out.txt and err.txt in `scratch`.
inline Result runBytes(const QByteArray &program, const QList<QByteArray> &arguments, const QList<QByteArray> &environment,
               const QByteArray &scratch)
{
    std::vector<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &a : arguments)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const QByteArray &e : environment)
        envp.push_back(const_cast<char *>(e.constData()));
    envp.push_back(nullptr);
    const QByteArray outPath = scratch + "/out.txt", errPath = scratch + "/err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    Result run;
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = fileBytes(outPath);
    run.err = fileBytes(errPath);
    return run;
}

class Sandbox {
public:
    // `rootTemplate`: where the temporary folder goes (QTemporaryDir's
    // template); empty for the system's temporary folder.
    explicit Sandbox(const QString &rootTemplate = QString())
        : m_dir(rootTemplate.isEmpty() ? std::make_unique<QTemporaryDir>()
                                       : std::make_unique<QTemporaryDir>(rootTemplate))
    {
        QDir root(m_dir->path());
        for (const char *folder : {"daten", "programm", "home/.config/talonix", "home/.local/share"})
            m_valid = root.mkpath(QLatin1String(folder)) && m_valid;
        m_valid = m_valid && m_dir->isValid();
    }

    bool isValid() const { return m_valid; }
    QString root() const { return m_dir->path(); }
    // `name` inside the sandbox (an absolute name stays as it is).
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString data() const { return path(QStringLiteral("daten")); }
    QString program() const { return path(QStringLiteral("programm")); }
    QString home() const { return path(QStringLiteral("home")); }
    QString configHome() const { return path(QStringLiteral("home/.config")); }
    QString dataHome() const { return path(QStringLiteral("home/.local/share")); }
    // The settings file the window and talonix-cli share.
    QString settingsFile() const { return path(QStringLiteral("home/.config/talonix/talonix.conf")); }

    bool write(const QString &name, const QByteArray &bytes) const { return writeFile(path(name), bytes); }
    QByteArray read(const QString &name) const { return readAll(path(name)); }
    bool writeSettings(const QByteArray &text) const { return writeFile(settingsFile(), text); }

    Folders folders() const { return {data(), program(), home(), configHome(), dataHome()}; }
    QProcess *start(const QStringList &arguments, QObject *parent, const RunOptions &options = {}) const
    {
        return testcli::start(folders(), arguments, parent, options);
    }
    Result run(const QStringList &arguments, const RunOptions &options = {}) const
    {
        return testcli::run(folders(), arguments, options);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_valid = true;
};

} // namespace testcli
