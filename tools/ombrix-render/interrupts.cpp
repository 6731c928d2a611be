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

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

std::mutex g_mutex;
std::vector<std::string> g_files;   // under g_mutex

// Takes the first interrupt, removes the listed files and ends the process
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

}  // namespace

void RemoveTemporaryFilesOnInterrupt()
{
    ::signal(SIGXFSZ, SIG_IGN);
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kInterrupts) {
        struct sigaction current{};
        if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaddset(&set, sig);
    }
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &set, &before);
    try {
        std::thread(AwaitInterrupt, set).detach();
    } catch (const std::system_error&) {
        // Without the thread the signals act as they would have.
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
}

int CreateTemporaryFile(std::string* name)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_files.reserve(g_files.size() + 1);   // listing the file cannot fail once it exists
    const int fd = ::mkstemp(name->data());
    if (fd >= 0) g_files.push_back(*name);
    return fd;
}

bool RenameTemporaryFile(const std::string& name, const std::string& to)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (::rename(name.c_str(), to.c_str()) != 0) return false;
    const auto at = std::find(g_files.begin(), g_files.end(), name);
    if (at != g_files.end()) g_files.erase(at);
    return true;
}

void RemoveTemporaryFile(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const int saved = errno;
    ::unlink(name.c_str());
    errno = saved;
    const auto at = std::find(g_files.begin(), g_files.end(), name);
    if (at != g_files.end()) g_files.erase(at);
}

}  // namespace ombrix_render
