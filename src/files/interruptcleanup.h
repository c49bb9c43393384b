// Removing the file being written when the program is ended meanwhile.
//
// A writer names its new, not yet complete file here while it writes it;
// if SIGTERM, SIGINT or SIGHUP ends the program in that time, the handler
// removes the file before the program ends as the signal says. SIGXFSZ
// (a file-size limit, ulimit -f) is ignored, so that the write itself
// fails with EFBIG and the writer cleans up and reports it. The handlers
// are installed on the first use, and only for signals whose action is
// still the system's default.
#pragma once

#include <QByteArray>

namespace files {

// Installs the handlers (once; later calls do nothing).
void installInterruptCleanup();

// While it lives, the file of that name (bytes as the system has them) is
// removed if the program is ended by one of the signals above.
class PendingFile {
public:
    explicit PendingFile(const QByteArray &name);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

private:
    int m_slot = -1;
};

} // namespace files
