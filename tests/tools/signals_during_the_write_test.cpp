// Every signal whose default action ends a process, arriving while the
// output is being written, ends the command by that signal with the
// temporary file removed and an existing output as it was; a signal the
// command was started with ignored stays ignored; a reader that goes away
// from a pipe still ends it by SIGPIPE.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "render_child.h"

namespace {

using namespace render_child;

// A PNG from its signature to its end chunk.
bool IsWholePng(const std::string& bytes)
{
    const std::string end = std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return bytes.size() > 8 + end.size() && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
           bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}

class SignalsDuringTheWriteTest : public RenderChildTest {
protected:
    // Whether the output's temporary file is there with the permissions of
    // the file it replaces, which it takes as soon as it is made (the empty
    // file made before the render to check the folder keeps 0600).
    bool BeingWritten() const
    {
        for (const std::string& name : Names(dir)) {
            if (name.rfind(".a.png.", 0) != 0) continue;
            std::error_code ec;
            if (fs::status(dir / name, ec).permissions() == fs::perms(0604) && !ec) return true;
        }
        return false;
    }

    void PreviousOutput()
    {
        WriteAll(dir / "a.png", "previous");
        fs::permissions(dir / "a.png", fs::perms(0604), fs::perm_options::replace);
    }

    // Sends SIG once the temporary file exists; false when the command ended
    // first (the write may be too quick to be seen: the caller tries again).
    bool SendDuringTheWrite(int sig, const std::vector<std::string>& args, Result* result)
    {
        PreviousOutput();
        const pid_t pid = Start(args);
        for (;;) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;
            if (BeingWritten()) {
                kill(pid, sig);
                *result = Finish(pid);
                return true;
            }
            usleep(200);
        }
    }
};

TEST_F(SignalsDuringTheWriteTest, EachEndsTheCommandByItselfAndLeavesNoTemporaryFile)
{
    // Written in a fifth of a second or so: long enough to be seen.
    const std::string big = Png("big.png", 2000, 1000);
    const std::vector<std::string> args = {"OmbrixGradientOverlay", "--set", "Blending Mode=Normal", "-i", big,
                                           "-o", "a.png"};
    const int signals[] = {SIGXCPU, SIGUSR1, SIGUSR2,  SIGALRM,      SIGVTALRM,    SIGPROF,     SIGPIPE,
                           SIGABRT, SIGIO,   SIGPWR,   SIGSTKFLT,    SIGRTMIN,     SIGRTMIN + 5, SIGRTMAX,
                           SIGTERM};
    for (const int sig : signals) {
        Result r;
        bool sent = false;
        for (int attempt = 0; attempt < 10 && !sent; ++attempt) sent = SendDuringTheWrite(sig, args, &r);
        ASSERT_TRUE(sent) << strsignal(sig);
        EXPECT_EQ(r.signal, sig) << strsignal(sig) << ": status " << r.status << " " << r.err;
        // The old output, or on a loaded machine, where the thread that
        // takes the signal may run only after the rename, the whole new
        // picture: never part of one.
        const std::string output = ReadAll(dir / "a.png");
        EXPECT_TRUE(output == "previous" || IsWholePng(output)) << strsignal(sig) << ": " << output.size();
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.png", "big.png"})) << strsignal(sig);
    }
}

// As under nohup: a signal ignored when the command starts changes nothing.
TEST_F(SignalsDuringTheWriteTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    const std::string big = Png("big.png", 2000, 1000);
    Options options;
    options.ignored = {SIGUSR1, SIGPIPE};
    bool sent = false;
    for (int attempt = 0; attempt < 10 && !sent; ++attempt) {
        PreviousOutput();
        const pid_t pid = Start({"OmbrixGradientOverlay", "-i", big, "-o", "a.png"}, options);
        for (;;) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            if (BeingWritten()) {
                kill(pid, SIGUSR1);
                kill(pid, SIGPIPE);
                const Result r = Finish(pid);
                EXPECT_EQ(r.signal, 0);
                EXPECT_EQ(r.status, 0) << r.err;
                sent = true;
                break;
            }
            usleep(200);
        }
    }
    ASSERT_TRUE(sent);
    EXPECT_TRUE(IsWholePng(ReadAll(dir / "a.png")));
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.png", "big.png"}));
}

// A reader that stops reading early (as head does) ends the command by
// SIGPIPE, as it ends any program writing to it, and nothing is left.
TEST_F(SignalsDuringTheWriteTest, AReaderThatGoesAwayEndsTheCommandBySigpipe)
{
    // Noise, which no compression makes fit in a pipe's buffer.
    hostemu::Image noise(1000, 1000, hostemu::Depth::k8);
    std::mt19937 random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.at<PF_Pixel8>(x, y) = PF_Pixel8{255, uint8_t(random()), uint8_t(random()), uint8_t(random())};
    std::string error;
    ASSERT_TRUE(hostemu::WritePng(Path("big.png"), noise, &error)) << error;
    const std::string big = Path("big.png");
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char* output : {"-", "pipe"}) {
        Options options;
        // The child's standard output is the FIFO too; opening it waits for
        // the reader below.
        options.stdout_path = fifo.string();
        const pid_t pid = Start({"OmbrixStroke", "-i", big, "-o", output}, options);
        const int reader = open(fifo.c_str(), O_RDONLY);
        ASSERT_GE(reader, 0);
        char head[100];
        size_t got = 0;
        while (got < sizeof head) {
            const ssize_t n = read(reader, head + got, sizeof head - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        close(reader);
        const Result r = Finish(pid);
        EXPECT_EQ(r.signal, SIGPIPE) << output << ": status " << r.status << " " << r.err;
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"big.png", "pipe"})) << output;
    }
}

}  // namespace
