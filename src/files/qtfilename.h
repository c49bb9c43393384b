// A name by which Qt's own file classes (QSettings, say) reach a file whose
// folder name is not UTF-8: Qt would turn those bytes into U+FFFD. The
// folder is opened by its bytes and the file named through the folder's
// descriptor ("/proc/self/fd/N/name"); the name is valid while the object
// lives. A name that is UTF-8 is used as it is.
#pragma once

#include "pathnames.h"

#include <QString>
#include <fcntl.h>
#include <unistd.h>

namespace files {

class QtFileName {
public:
    // With `makeFolder`, the folder is made first if it is missing.
    explicit QtFileName(const QString &path, bool makeFolder = false)
        : m_name(path)
    {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (!hasForeignBytes(path) || slash <= 0 || hasForeignBytes(path.mid(slash + 1)))
            return;
        const QString folder = path.left(slash);
        if (makeFolder)
            makeFolders(folder);
        m_folder = openFile(folder, O_PATH | O_DIRECTORY);
        if (m_folder >= 0)
            m_name = QStringLiteral("/proc/self/fd/%1/").arg(m_folder) + path.mid(slash + 1);
    }
    ~QtFileName()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    QtFileName(const QtFileName &) = delete;
    QtFileName &operator=(const QtFileName &) = delete;

    const QString &name() const { return m_name; }

private:
    QString m_name;
    int m_folder = -1;
};

} // namespace files
