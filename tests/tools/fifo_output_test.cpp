// An output that is a FIFO is written once a program opens it for reading;
// until then the command says what it waits for, rather than seem to hang.
#include <sys/stat.h>

#include "render_child.h"

namespace {

using namespace render_child;

const char* const kWaiting = "note: output fifo is a FIFO that no program reads yet; the picture is written "
                             "when one opens it for reading (Ctrl-C stops)";

class FifoOutputTest : public RenderChildTest {
protected:
    // Waits (up to the child's own minute) for TEXT among its messages;
    // false when it ends without them.
    bool AwaitMessage(pid_t pid, const std::string& text) const
    {
        for (;;) {
            if (Has(ErrSoFar(), text)) return true;
            siginfo_t info{};
            if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
                return false;
            usleep(1000);
        }
    }
};

TEST_F(FifoOutputTest, TheWaitForAReaderIsSaidAndThePictureWrittenThen)
{
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const std::vector<std::string> args = {"OmbrixStroke", "--downsample", "4"};
    std::vector<std::string> to_file = args, to_fifo = args;
    to_file.insert(to_file.end(), {"-o", "file.png"});
    to_fifo.insert(to_fifo.end(), {"-o", "fifo"});
    ASSERT_EQ(Run(to_file).status, 0);
    const pid_t pid = Start(to_fifo);
    ASSERT_TRUE(AwaitMessage(pid, kWaiting)) << ErrSoFar();
    const std::string picture = ReadAll(dir / "fifo");
    const Result r = Finish(pid);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(picture, ReadAll(dir / "file.png"));
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"fifo", "file.png"}));
}

// A reader already there: nothing to say.
TEST_F(FifoOutputTest, AReaderAlreadyThereIsWrittenToAtOnce)
{
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const pid_t pid = Start({"OmbrixStroke", "--downsample", "4", "-o", "fifo"});
    fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
    std::string picture;
    char buf[4096];
    // The first bytes come once the child has opened the FIFO; its end
    // once it has closed it.
    for (ssize_t n; (n = read(reader, buf, sizeof buf)) != 0 || picture.empty();)
        if (n > 0) picture.append(buf, size_t(n));
        else if (n == 0) usleep(1000);
    close(reader);
    const Result r = Finish(pid);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(picture.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
}

// Ctrl-C while it waits ends it by the signal, as at any other moment.
TEST_F(FifoOutputTest, AnInterruptEndsTheWait)
{
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const pid_t pid = Start({"OmbrixStroke", "--downsample", "4", "-o", "fifo"});
    ASSERT_TRUE(AwaitMessage(pid, kWaiting)) << ErrSoFar();
    kill(pid, SIGINT);
    const Result r = Finish(pid);
    EXPECT_EQ(r.signal, SIGINT);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"fifo"}));
}

}  // namespace
