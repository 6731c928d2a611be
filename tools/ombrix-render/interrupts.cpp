#include "interrupts.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace ombrix_render {

namespace {

// Signals whose default action ends the process, besides the real-time
// ones, but for those that report the program's own faults.
constexpr int kEndingSignals[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGABRT,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

sigset_t g_taken;       // the signals the waiting thread takes; set before any other thread starts
pthread_t g_waiter{};   // that thread, set before the SIGPIPE handler is installed

std::mutex g_mutex;
std::vector<std::string> g_files;   // under g_mutex

// The file list's lock, held with the taken signals blocked in this thread
// too: the SIGPIPE handler, which waits to be ended, then never runs here
// while this thread holds what the waiting thread needs.
class ListLock {
public:
    ListLock()
    {
        ::pthread_sigmask(SIG_BLOCK, &g_taken, &before_);
        g_mutex.lock();
    }
    ~ListLock()
    {
        g_mutex.unlock();
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    sigset_t before_;
};

// Takes the first signal, removes the listed files and ends the process
// with the same signal, its default action restored. The lock is kept
// until the end, so no new file is made in between.
[[noreturn]] void AwaitInterrupt(sigset_t set)
{
    int sig = 0;
    while (sigwait(&set, &sig) != 0) {
    }
    g_mutex.lock();
    for (const std::string& file : g_files) ::unlink(file.c_str());
    ::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    ::raise(sig);   // pending in this thread until it is unblocked
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::_Exit(128 + sig);   // not reached: the default action of each ends the process
}

// Runs in the thread a SIGPIPE came to (the one whose write found no
// reader, or any thread for one sent by kill): passes it on to the waiting
// thread, which removes the files and ends the process, and waits for
// that end. Only async-signal-safe calls.
void PassOnToTheWaiter(int sig)
{
    ::pthread_kill(g_waiter, sig);
    for (;;) ::pause();
}

// Signals still at their default action: one that was ignored when the
// command started (nohup), or that a runtime already handles, is left so.
void TakeIfDefault(int sig, sigset_t* set)
{
    struct sigaction current{};
    if (::sigaction(sig, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == SIG_DFL)
        sigaddset(set, sig);
}

}  // namespace

void RemoveTemporaryFilesOnInterrupt()
{
    ::signal(SIGXFSZ, SIG_IGN);
    sigemptyset(&g_taken);
    for (int sig : kEndingSignals) TakeIfDefault(sig, &g_taken);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) TakeIfDefault(sig, &g_taken);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &g_taken, &before);
    try {
        std::thread waiter(AwaitInterrupt, g_taken);
        g_waiter = waiter.native_handle();
        waiter.detach();
    } catch (const std::system_error&) {
        // Without the thread the signals act as they would have.
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        sigemptyset(&g_taken);
        return;
    }
    if (sigismember(&g_taken, SIGPIPE) == 1) {
        struct sigaction pass{};
        pass.sa_handler = PassOnToTheWaiter;
        sigfillset(&pass.sa_mask);
        ::sigaction(SIGPIPE, &pass, nullptr);
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        ::pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
    }
}

int CreateTemporaryFile(std::string* name)
{
    ListLock lock;
    g_files.reserve(g_files.size() + 1);   // listing the file cannot fail once it exists
    const int fd = ::mkstemp(name->data());
    if (fd >= 0) g_files.push_back(*name);
    return fd;
}

bool RenameTemporaryFile(const std::string& name, const std::string& to)
{
    ListLock lock;
    if (::rename(name.c_str(), to.c_str()) != 0) return false;
    const auto at = std::find(g_files.begin(), g_files.end(), name);
    if (at != g_files.end()) g_files.erase(at);
    return true;
}

void RemoveTemporaryFile(const std::string& name)
{
    ListLock lock;
    const int saved = errno;
    ::unlink(name.c_str());
    errno = saved;
    const auto at = std::find(g_files.begin(), g_files.end(), name);
    if (at != g_files.end()) g_files.erase(at);
}

}  // namespace ombrix_render
