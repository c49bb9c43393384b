// Removes a folder and everything in it by the bytes of its name. Qt's
// QTemporaryDir cannot remove folders whose names are not UTF-8 (it never
// finds them), so tests that make such names clean up with this first.
#pragma once

#include <QByteArray>
#include <ftw.h>
#include <unistd.h>

namespace testfiles {

inline void removeTree(const QByteArray &folder)
{
    ::nftw(
        folder.constData(),
        [](const char *path, const struct stat *, int type, FTW *) {
            return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
        },
        16, FTW_DEPTH | FTW_PHYS);
}

} // namespace testfiles
