// ombrix-render's --downsample from the outside: one number reduces both
// axes, two (ACROSS,DOWN) reduce the width and the height apart, as a host's
// custom resolution does. The built command runs in a child process; its
// exit status, messages and pictures are read back.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "hostemu/image.h"
#include "hostemu/png_io.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;   // -1 when the child did not exit normally
    std::string out, err;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class RenderDownsampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device device;
        dir = fs::temp_directory_path() /
              ("ombrix-render-downsample-" + std::to_string(device()) + std::to_string(device()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Runs the command in the test's folder, with no standard input; it dies
    // after a minute rather than hang the suite.
    Result Run(const std::vector<std::string>& args)
    {
        std::vector<std::string> text = {OMBRIX_RENDER};
        text.insert(text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : text) argv.push_back(a.data());
        argv.push_back(nullptr);
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd_in = open("/dev/null", O_RDONLY);
            const int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd_in, 0);
            dup2(fd_out, 1);
            dup2(fd_err, 2);
            if (chdir(dir.c_str()) != 0) _exit(126);
            alarm(60);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        Result r;
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        r.out = ReadAll(out);
        r.err = ReadAll(err);
        return r;
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    hostemu::Image Read(const std::string& name)
    {
        hostemu::Image image;
        std::string error;
        EXPECT_TRUE(hostemu::ReadPng(Path(name), hostemu::Depth::k8, &image, &error)) << error;
        return image;
    }

    fs::path dir;
};

// The built-in sample layer is 1280 x 720.
TEST_F(RenderDownsampleTest, OneFactorReducesBothAxesTwoReduceEachApart)
{
    const struct {
        const char* factors;
        int width, height;
    } cases[] = {{"2,4", 640, 180}, {"4,2", 320, 360}, {"1,3", 1280, 240}, {"3", 426, 240}, {"7,64", 182, 11}};
    for (const auto& c : cases) {
        const Result r = Run({"OmbrixStroke", "--downsample", c.factors, "-o", "out.png"});
        ASSERT_EQ(r.status, 0) << c.factors << ": " << r.err;
        const hostemu::Image out = Read("out.png");
        EXPECT_EQ(out.width(), c.width) << c.factors;
        EXPECT_EQ(out.height(), c.height) << c.factors;
    }
    // Two equal factors are the one factor, byte for byte.
    ASSERT_EQ(Run({"OmbrixDropShadow", "--downsample", "2", "-o", "one.png"}).status, 0);
    ASSERT_EQ(Run({"OmbrixDropShadow", "--downsample", "2,2", "-o", "two.png"}).status, 0);
    EXPECT_EQ(ReadAll(Path("one.png")), ReadAll(Path("two.png")));
}

TEST_F(RenderDownsampleTest, AnythingButOneOrTwoFactorsIsRefusedWithTheForm)
{
    for (const char* bad : {"2,4,6", "2,", ",4", "0,2", "2,65", "2.5,2", "2;4", "a,b"}) {
        const Result r = Run({"OmbrixStroke", "--downsample", bad, "-o", "out.png"});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_TRUE(Has(r.err, "ACROSS,DOWN")) << bad << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.png")) << bad;
    }
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(Has(help.out, "ACROSS,DOWN")) << help.out;
}

// --region is in pixels of the layer at the rendered resolution, each axis
// reduced by its own factor, and holds the whole render's pixels there.
TEST_F(RenderDownsampleTest, ARegionIsInPixelsOfTheLayerReducedAxisByAxis)
{
    const std::vector<std::string> shadow = {"OmbrixDropShadow", "--set", "Distance=40", "--set", "Softness=12",
                                             "--downsample", "2,4"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = shadow;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    ASSERT_EQ(Run(with({"-o", "whole.png"})).status, 0);
    const hostemu::Image whole = Read("whole.png");
    ASSERT_EQ(whole.width(), 640);
    ASSERT_EQ(whole.height(), 180);
    const Result part = Run(with({"--region", "300,100,340,80", "-o", "part.png"}));
    ASSERT_EQ(part.status, 0) << part.err;
    const hostemu::Image region = Read("part.png");
    ASSERT_EQ(region.width(), 340);
    ASSERT_EQ(region.height(), 80);
    int differing = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 340; ++x) {
            const PF_Pixel8 a = whole.at<PF_Pixel8>(300 + x, 100 + y), b = region.at<PF_Pixel8>(x, y);
            differing += std::memcmp(&a, &b, sizeof a) != 0;
        }
    EXPECT_EQ(differing, 0);
    // Past the reduced layer's bottom: refused, naming its size.
    const Result past = Run(with({"--region", "300,100,340,81", "-o", "past.png"}));
    EXPECT_EQ(past.status, 1);
    EXPECT_TRUE(Has(past.err, "inside the rendered layer of 640 x 180")) << past.err;
}

// The factors reach the plug-in apart: a square's hard shadow, Direction
// 180 and Distance 24, drops 24 / 4 = 6 rows at 1/2 across and 1/4 down.
TEST_F(RenderDownsampleTest, TheShadowDropsByTheVerticalFactor)
{
    hostemu::Image layer(200, 200, hostemu::Depth::k8);
    for (int y = 40; y < 88; ++y)
        for (int x = 40; x < 88; ++x) layer.at<PF_Pixel8>(x, y) = PF_Pixel8{255, 0, 0, 0};
    std::string error;
    ASSERT_TRUE(hostemu::WritePng(Path("square.png"), layer, &error)) << error;
    const Result r = Run({"OmbrixDropShadow", "-i", "square.png", "--set", "Mode=Normal", "--set", "Direction=180",
                          "--set", "Distance=24", "--set", "Softness=0", "--set", "Opacity=100", "--set",
                          "Shadow Only=on", "--downsample", "2,4", "-o", "shadow.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const hostemu::Image out = Read("shadow.png");
    ASSERT_EQ(out.width(), 100);
    ASSERT_EQ(out.height(), 50);
    // The square covers rows 10..22 of the reduced layer; its shadow 16..28.
    for (int y = 0; y < 50; ++y)
        EXPECT_EQ(out.at<PF_Pixel8>(30, y).alpha, y >= 16 && y < 28 ? 255 : 0) << "row " << y;
}

}  // namespace
