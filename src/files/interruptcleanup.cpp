/*
 * Keeps a fixed table of file names that a signal handler can unlink without taking a lock or
 * allocating memory. A PendingFile claims a slot, copies its name in and publishes it, and its
 * destructor frees the slot. The handler unlinks the published names, then lets the signal end the
 * program.
 */
#include "interruptcleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace files {
namespace {

// A few names at once (a record file and the copy kept aside of it);
// plain arrays, so that the handler touches nothing but them.
constexpr int kSlots = 8;
constexpr std::size_t kNameBytes = 4096;
char g_names[kSlots][kNameBytes];
// 0 is free, 1 is claimed while the name is copied, 2 is published; the handler skips 1, so it
// never unlinks a half-copied name.
std::atomic<int> g_used[kSlots];

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void removePendingFiles(int signal)
{
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i].load(std::memory_order_acquire) == 2)
            ::unlink(g_names[i]);
    // End as the signal would have ended the program.
    struct sigaction standard {};
    // The signal stays blocked while its handler runs, so the raise below takes effect only on
    // return.
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

} // namespace

void installInterruptCleanup()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : kEndingSignals) {
            // A signal already ignored, as SIGHUP is under nohup, stays ignored.
            struct sigaction now {};
            if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL
                || (now.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction handler {};
            handler.sa_handler = removePendingFiles;
            sigemptyset(&handler.sa_mask);
            for (const int other : kEndingSignals)
                sigaddset(&handler.sa_mask, other);
            ::sigaction(signal, &handler, nullptr);
        }
        struct sigaction now {};
        if (::sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL && !(now.sa_flags & SA_SIGINFO)) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
    });
}

PendingFile::PendingFile(const QByteArray &name)
{
    installInterruptCleanup();
    // 4095 bytes still fit with the closing zero; a longer name, or a ninth at once, leaves m_slot
    // at -1 and goes unregistered.
    if (name.size() >= qsizetype(kNameBytes))
        return;
    for (int i = 0; i < kSlots; ++i) {
        // Set anew for each slot, because a failed exchange overwrites it with the slot's state.
        int free = 0;
        if (g_used[i].compare_exchange_strong(free, 1, std::memory_order_acq_rel)) {
            std::memcpy(g_names[i], name.constData(), std::size_t(name.size()));
            g_names[i][name.size()] = '\0';
            g_used[i].store(2, std::memory_order_release);
            m_slot = i;
            return;
        }
    }
}

PendingFile::~PendingFile()
{
    if (m_slot >= 0)
        g_used[m_slot].store(0, std::memory_order_release);
}

} // namespace files
