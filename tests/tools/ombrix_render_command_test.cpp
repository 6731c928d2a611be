// ombrix-render from the outside: each case runs the built command in a
// child process with its own standard input, processor set and file-size
// limit, and reads its exit status, output and messages.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../effects/pat_writer.h"
#include "../gradients/grd_builder.h"
#include "../hostemu/hand_made_png.h"
#include "hostemu/image.h"
#include "hostemu/png_io.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;   // exit status; -1 when the child did not exit normally
    int signal = 0;    // the signal that ended the child, if one did
    std::string out, err;
    long peak_kib = 0;   // the child's largest resident size
};

struct RunOptions {
    std::string stdin_bytes;
    std::optional<std::string> stdin_path;    // a file or device read instead of stdin_bytes
    std::optional<std::string> stdout_path;   // a file or device written instead of the captured output
    std::optional<std::vector<int>> cpus;     // processor affinity of the child
    std::optional<rlim_t> max_file_size;      // bytes any one file may grow to
    bool file_size_signal = false;            // past that size: SIGXFSZ as the shell leaves it
    bool own_group = false;                   // the child leads a process group of its own
    bool remove_folder = false;               // the child's current folder is deleted before the start
};

RunOptions Stdin(std::string bytes)
{
    RunOptions options;
    options.stdin_bytes = std::move(bytes);
    return options;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

class RenderCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device device;
        dir = fs::temp_directory_path() /
              ("ombrix-render-test-" + std::to_string(device()) + std::to_string(device()));
        fs::create_directories(dir / "io");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Runs ombrix-render with ARGS; the child dies after a minute rather
    // than hang the suite (a read that blocks forever is a failure here).
    Result Run(const std::vector<std::string>& args, const RunOptions& options = {})
    {
        return Finish(Start(args, options));
    }

    // The same in two steps, for a test that acts on the running child.
    pid_t Start(const std::vector<std::string>& args, const RunOptions& options = {})
    {
        const fs::path in = dir / "io" / "stdin", out = dir / "io" / "stdout", err = dir / "io" / "stderr";
        WriteAll(in, options.stdin_bytes);
        std::vector<std::string> argv_text = {OMBRIX_RENDER};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd_in = open(options.stdin_path ? options.stdin_path->c_str() : in.c_str(), O_RDONLY);
            const int fd_out = open(options.stdout_path ? options.stdout_path->c_str() : out.c_str(),
                                    O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd_in, 0);
            dup2(fd_out, 1);
            dup2(fd_err, 2);
            if (options.cpus) {
                cpu_set_t set;
                CPU_ZERO(&set);
                for (int c : *options.cpus) CPU_SET(c, &set);
                sched_setaffinity(0, sizeof set, &set);
            }
            if (options.max_file_size) {
                // A write past the limit fails with EFBIG instead of a signal,
                // unless the signal's default action is asked for.
                signal(SIGXFSZ, options.file_size_signal ? SIG_DFL : SIG_IGN);
                const rlimit limit{*options.max_file_size, *options.max_file_size};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (options.own_group) setpgid(0, 0);
            // A signal that dumps core (SIGQUIT) leaves no core file.
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            // As from a terminal: whatever the test runs under, the
            // interrupts have their default actions.
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, SIG_DFL);
            chdir(dir.c_str());
            if (options.remove_folder) {   // the test made it
                chdir("gone");
                rmdir("../gone");
            }
            alarm(60);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }

    Result Finish(pid_t pid)
    {
        const fs::path out = dir / "io" / "stdout", err = dir / "io" / "stderr";
        Result r;
        int wstatus = 0;
        rusage usage{};
        wait4(pid, &wstatus, 0, &usage);
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        r.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
        r.peak_kib = usage.ru_maxrss;
        r.out = ReadAll(out);
        r.err = ReadAll(err);
        return r;
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // A PNG written through the effect host's writer.
    std::string Png(const std::string& name, int width, int height)
    {
        hostemu::Image image(width, height, hostemu::Depth::k8);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.at<PF_Pixel8>(x, y) = PF_Pixel8{255, uint8_t(x * 7), uint8_t(y * 13), 200};
        std::string error;
        EXPECT_TRUE(hostemu::WritePng(Path(name), image, &error)) << error;
        return Path(name);
    }

    fs::path dir;
};

// PNG header fields of a written file.
struct PngSize {
    uint32_t width = 0, height = 0;
};
std::optional<PngSize> SizeOfPng(const std::string& bytes)
{
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
    auto be = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    return PngSize{be(16), be(20)};
}

std::string U32(uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string PngChunk(const std::string& type, const std::string& data)
{
    uint32_t c = 0xffffffffu;
    for (char ch : type + data) {
        c ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return U32(uint32_t(data.size())) + type + data + U32(c ^ 0xffffffffu);
}

// A PNG of only a header and an empty image stream, claiming any size: the
// kind of file that must be refused before pixel memory is taken.
std::string HeaderOnlyPng(uint32_t width, uint32_t height)
{
    const std::string ihdr = U32(width) + U32(height) + std::string{8, 6, 0, 0, 0};
    // A stored (uncompressed) zlib stream holding no bytes.
    const std::string idat{0x78, 0x01, 0x01, 0x00, 0x00, char(0xff), char(0xff), 0x00, 0x00, 0x00, 0x01};
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", idat) +
           PngChunk("IEND", "");
}

// A small PNG whose header is followed by a chunk of the given type whose
// length field claims CLAIM bytes (the file ends after a few of them).
std::string ClaimingChunkPng(const std::string& type, uint32_t claim)
{
    const std::string png = HeaderOnlyPng(2, 2);
    const std::string head = png.substr(0, 8 + 25);   // signature and IHDR chunk
    return head + U32(claim) + type + "keyword" + std::string(1, '\0') + std::string(40, 'x');
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// --- the command line -------------------------------------------------------

TEST_F(RenderCommandTest, OptionsAndThePluginNameComeInAnyOrder)
{
    const std::string texture = Png("texture.png", 9, 5);
    const std::vector<std::vector<std::string>> orders = {
        {"--set", "Size=10", "OmbrixStroke", "-o", "a.png"},
        {"-o", "a.png", "--layer", "Texture=" + texture, "OmbrixStroke", "--key", "Size@0=3", "--downsample",
         "8"},
        {"--key", "Size@1=3", "--set", "Mode=Normal", "--downsample", "8", "OmbrixStroke", "-o", "a.png"},
    };
    for (const auto& args : orders) {
        fs::remove(dir / "a.png");
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_TRUE(SizeOfPng(ReadAll(dir / "a.png"))) << args[0];
    }
    // One value each: a second word after --set is not swallowed.
    const Result extra = Run({"--set", "Size=10", "Mode=Normal", "OmbrixStroke", "-o", "a.png"});
    EXPECT_EQ(extra.status, 1);
}

TEST_F(RenderCommandTest, ARenderWithoutOutputIsRefusedWithAHint)
{
    const Result r = Run({"OmbrixStroke", "--set", "Size=4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "-o NAME.png")) << r.err;
    // Asking only for timings, the parameter list or the about text needs
    // no output.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"OmbrixStroke", "--frames", "1", "--downsample", "8"},
          std::vector<std::string>{"OmbrixStroke", "--list-params"},
          std::vector<std::string>{"OmbrixStroke", "--about"}}) {
        const Result ok = Run(args);
        EXPECT_EQ(ok.status, 0) << args[1] << ": " << ok.err;
        EXPECT_FALSE(ok.out.empty()) << args[1];
    }
}

TEST_F(RenderCommandTest, VersionAndHelp)
{
    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(Has(version.out, "ombrix-render ")) << version.out;
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"OmbrixStroke", "Exit codes", "--depth INT:{8,16,32}=8", "4  the output"})
        EXPECT_TRUE(Has(help.out, part)) << part << "\n" << help.out;
    // A mistyped plug-in name is answered with the nearest ones found.
    const Result typo = Run({"ombrixstrok", "-o", "a.png"});
    EXPECT_EQ(typo.status, 1);
    EXPECT_TRUE(Has(typo.err, "closest plug-in names: OmbrixStroke,")) << typo.err;
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

// A name without a folder or .aex is a plug-in name wherever the command
// runs: what lies in the current folder under that name does not hide it.
TEST_F(RenderCommandTest, APluginNameIsLookedUpWhateverTheCurrentFolderHolds)
{
    fs::create_directories(dir / "OmbrixStroke");
    WriteAll(dir / "OmbrixDropShadow", "not a plug-in");
    const struct {
        std::string plugin, output;
        int status;
        const char* says;
    } cases[] = {
        {"OmbrixStroke", "OmbrixStroke/out.png", 0, ""},
        {"OmbrixDropShadow", "out.png", 0, ""},
        // A path is a path.
        {"./OmbrixDropShadow", "out.png", 1, "OmbrixDropShadow"},
        {"OmbrixNone", "out.png", 1, "no plug-in named \"OmbrixNone\""},
    };
    for (const auto& c : cases) {
        const Result r = Run({c.plugin, "--downsample", "8", "-o", c.output});
        EXPECT_EQ(r.status, c.status) << c.plugin << ": " << r.err;
        EXPECT_TRUE(Has(r.err, c.says)) << c.plugin << ": " << r.err;
        EXPECT_EQ(SizeOfPng(ReadAll(dir / c.output)).has_value(), c.status == 0) << c.plugin;
        fs::remove(dir / c.output);
    }
}

// --- values -----------------------------------------------------------------

TEST_F(RenderCommandTest, ValuesOutsideTheControlsAreRefusedWithTheExpectedForm)
{
    Png("in.png", 4, 4);
    const struct {
        const char* set;
        const char* expected;
        const char* option = "--set";
    } cases[] = {
        {"Size=-5", "from 0 to 10000"},
        {"Size=99999999", "from 0 to 10000"},
        {"Size=0x10", "a decimal number"},
        {"Size=inf", "a decimal number"},
        {"Neighbor=2.5", "a whole number from 1 to 1000"},
        {"Neighbor=1e2", "a whole number"},
        {"Neighbor=0", "from 1 to 1000"},
        {"Texture Blending Mode=2", "separator"},
        {"Texture Blending Mode=(-", "separator"},
        {"Texture Blending Mode=24", "None|Normal|Add"},
        {"Color=300,0,0", "#rrggbb"},
        {"Texture Position=1,x", "x,y in layer pixels"},
        {"Texture Position=1e300,0", "each from -32767 to 32767"},
        {"Texture Position=0,-32768", "each from -32767 to 32767"},
        {"Sise=3", "closest: \"Size\""},
        {"Input=in.png", "-i"},
        // Files and layers have one value for the whole render.
        {"Grd File(.grd)@1=x.grd", "\"Grd File(.grd)\" is a file path and takes no keyframes", "--key"},
        {"Texture@1=in.png", "\"Texture\" is a layer and takes no keyframes", "--key"},
    };
    for (const auto& c : cases) {
        const Result r = Run({"OmbrixStroke", c.option, c.set, "-o", "a.png"});
        EXPECT_EQ(r.status, 1) << c.set;
        EXPECT_TRUE(Has(r.err, c.expected)) << c.set << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "a.png")) << c.set;
    }
    const Result layer = Run({"OmbrixStroke", "--layer", "Input=in.png", "-o", "a.png"});
    EXPECT_EQ(layer.status, 1);
    EXPECT_TRUE(Has(layer.err, "-i")) << layer.err;
    // Items by text or number, and numbers at the ends of the range.
    const Result ok = Run({"OmbrixStroke", "--set", "Texture Blending Mode=3", "--set", "Size=10000",
                           "--set", "Neighbor=1", "--set", "Texture Wrap=mirror", "--set",
                           "Texture Position=32767,-32767", "--downsample", "8", "-o", "a.png"});
    EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST_F(RenderCommandTest, NumbersOnTheCommandLineAreStrict)
{
    const struct {
        std::vector<std::string> args;
        const char* expected = "expected a";
    } cases[] = {
        {{"--time", "0x1"}},          {{"--time", "nan"}},      {{"--threads", "0x2"}},
        {{"--downsample", "2.0"}},    {{"--frames", "1e1"}},    {{"--key", "Size@0x1=3"}},
        {{"--key", "Size@inf=3"}},    {{"--depth", "0x8"}},
        {{"--depth", "12"}, "expected 8, 16 or 32, got 12"},
        {{"--depth", "010"}, "expected 8, 16 or 32, got 10"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"OmbrixStroke", "-o", "a.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1];
        EXPECT_TRUE(Has(r.err, c.expected)) << c.args[0] << " " << c.args[1] << ": " << r.err;
    }
    const Result ok = Run({"OmbrixStroke", "--time", "1e-1", "--key", "Size@.5=3", "--downsample", "+8", "-o", "a.png"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    // Leading zeros mean what they mean in decimal, not octal.
    const Result zeros = Run({"OmbrixStroke", "--depth", "016", "--downsample", "08", "--threads", "010", "-v",
                              "-o", "a.png"});
    ASSERT_EQ(zeros.status, 0) << zeros.err;
    EXPECT_TRUE(Has(zeros.err, "threads: 10, layer: 1280 x 720, depth: 16")) << zeros.err;
    EXPECT_EQ(SizeOfPng(ReadAll(dir / "a.png"))->width, 160u);
}

TEST_F(RenderCommandTest, ListParamsShowsValuesInTheFormSetTakes)
{
    const Result r = Run({"OmbrixStroke", "--list-params"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Mode\tpopup\tdefault Translucent;")) << r.out;
    EXPECT_TRUE(Has(r.out, "Texture Blending Mode\tpopup\tdefault Normal; items None|Normal|Add|")) << r.out;
    EXPECT_FALSE(Has(r.out, "|(-")) << r.out;   // no separator lines
    EXPECT_TRUE(Has(r.out, "Texture Position\tpoint\tdefault 640,360 (layer pixels")) << r.out;
    // The point follows the layer it is listed for.
    const std::string small = Png("small.png", 100, 50);
    const Result sized = Run({"OmbrixStroke", "-i", small, "--list-params"});
    EXPECT_TRUE(Has(sized.out, "default 50,25 (layer pixels")) << sized.out;
    // A point given in those pixels is taken.
    const Result set = Run({"OmbrixStroke", "-i", small, "--set", "Texture Position=50,25", "-o", "a.png"});
    EXPECT_EQ(set.status, 0) << set.err;
}

// --- output -----------------------------------------------------------------

TEST_F(RenderCommandTest, OutputNamesStandardOutputAndDevices)
{
    const Result jpg = Run({"OmbrixStroke", "-o", "a.jpg"});
    EXPECT_EQ(jpg.status, 1);
    EXPECT_TRUE(Has(jpg.err, "must end in .png")) << jpg.err;
    EXPECT_FALSE(fs::exists(dir / "a.jpg"));
    fs::create_directories(dir / "folder.png");
    EXPECT_EQ(Run({"OmbrixStroke", "-o", "folder.png"}).status, 1);

    // Standard output carries the picture alone; timings go to standard
    // error then.
    const Result out = Run({"OmbrixStroke", "--downsample", "8", "--frames", "2", "-o", "-"});
    ASSERT_EQ(out.status, 0) << out.err;
    const std::optional<PngSize> size = SizeOfPng(out.out);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 160u);
    EXPECT_EQ(size->height, 90u);
    EXPECT_TRUE(Has(out.err, "frame 1: ")) << out.err;
    const Result device = Run({"OmbrixStroke", "--downsample", "8", "-o", "/dev/stdout"});
    EXPECT_EQ(device.status, 0) << device.err;
    EXPECT_TRUE(SizeOfPng(device.out));
    EXPECT_EQ(Run({"OmbrixStroke", "--downsample", "8", "-o", "/dev/null"}).status, 0);

    // Names are checked before the render wherever they are, under /dev/
    // too; a name as long as the folder allows is written (its temporary
    // name is shortened), a longer one refused.
    const std::string shm = "/dev/shm/" + dir.filename().string();
    const long name_max = pathconf(dir.c_str(), _PC_NAME_MAX);
    ASSERT_GT(name_max, 8);
    const std::string longest = std::string(size_t(name_max) - 4, 'n') + ".png";
    const struct {
        std::string output;
        int status;
        const char* expected;
    } names[] = {
        {shm + ".jpg", 1, "must end in .png"},
        {shm + "/nodir/x.png", 1, "does not exist"},
        {"n" + longest, 1, "bytes long"},
        {longest, 0, ""},
    };
    for (const auto& c : names) {
        const Result r = Run({"OmbrixStroke", "--downsample", "8", "--frames", "1", "-o", c.output});
        EXPECT_EQ(r.status, c.status) << c.output;
        EXPECT_TRUE(Has(r.err, c.expected)) << c.output << ": " << r.err;
        EXPECT_EQ(Has(r.out, "frame 0:"), c.status == 0) << c.output;
        std::error_code ec;
        EXPECT_EQ(fs::exists(dir / c.output, ec), c.status == 0) << c.output;
    }
    EXPECT_TRUE(SizeOfPng(ReadAll(dir / longest)));
    // Nothing but the picture (and the test's own files) is left behind.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_TRUE(entry.path().filename() == longest || entry.path().filename() == "io" ||
                    entry.path().filename() == "folder.png" || entry.path().filename() == "a.png")
            << entry.path();
}

TEST_F(RenderCommandTest, AFailedWriteExitsWithTheReasonAndLeavesNoPartialFile)
{
    const Result full = Run({"OmbrixStroke", "--downsample", "8", "-o", "/dev/full"});
    EXPECT_EQ(full.status, 4);
    EXPECT_TRUE(Has(full.err, "No space left on device")) << full.err;

    // A file that may not grow past 1000 bytes: the write fails part way.
    // An existing picture of that name stays as it was, and nothing else
    // is left in the folder.
    fs::create_directories(dir / "out");
    WriteAll(dir / "out" / "a.png", "previous");
    RunOptions small_files;
    small_files.max_file_size = 1000;
    const Result cut = Run({"OmbrixStroke", "--downsample", "4", "-o", "out/a.png"}, small_files);
    EXPECT_EQ(cut.status, 4);
    EXPECT_TRUE(Has(cut.err, "File too large")) << cut.err;
    EXPECT_EQ(ReadAll(dir / "out" / "a.png"), "previous");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
}

// The names in a folder that start with PREFIX, read while files come and go.
std::vector<std::string> NamesStartingWith(const fs::path& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

// Whether a file in FOLDER whose name starts with PREFIX has the
// permissions PERMS: the temporary file of an output takes those of the
// file it replaces at once, while the empty file made before the render to
// check the folder keeps the 0600 it is made with.
bool BeingWritten(const fs::path& folder, const std::string& prefix, fs::perms perms)
{
    for (const std::string& name : NamesStartingWith(folder, prefix)) {
        std::error_code ec;
        const fs::file_status status = fs::status(folder / name, ec);
        if (!ec && status.permissions() == perms) return true;
    }
    return false;
}

// Names in a folder other than the test's own files and its I/O folder.
std::vector<std::string> Leftovers(const fs::path& folder, const std::vector<std::string>& expected)
{
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "io" && std::find(expected.begin(), expected.end(), name) == expected.end())
            left.push_back(name);
    }
    return left;
}

// As cp does: a file that may not be written is left alone (for root, one
// without write permission too), one that may keeps its permissions, and a
// symbolic link is written through to its file.
TEST_F(RenderCommandTest, AnExistingOutputIsReplacedAsCpReplacesIt)
{
    fs::create_directories(dir / "elsewhere");
    const struct {
        const char* name;
        mode_t mode;                 // of the existing file
        const char* link = nullptr;  // the output is a link to this, relative to the test folder
        const char* refused = nullptr;
    } cases[] = {
        {"plain.png", 0640},
        {"private.png", 0600},
        {"readonly.png", 0444, nullptr, "the file is read-only (mode 0444)"},
        {"nowrite.png", 0400, nullptr, "the file is read-only (mode 0400)"},
        {"link.png", 0604, "elsewhere/target.png"},
        {"link-to-readonly.png", 0444, "elsewhere/locked.png", "the file is read-only (mode 0444)"},
        {"dangling.png", 0, "elsewhere/none.png", "a symbolic link that leads to no file"},
    };
    for (const auto& c : cases) {
        const fs::path file = c.link ? dir / c.link : dir / c.name;
        if (c.mode != 0) {
            WriteAll(file, "previous");
            fs::permissions(file, fs::perms(c.mode), fs::perm_options::replace);
        }
        if (c.link) fs::create_symlink(fs::path("..") / dir.filename() / c.link, dir / c.name);
        const Result r = Run({"OmbrixStroke", "--downsample", "8", "-o", c.name});
        if (c.refused) {
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_TRUE(Has(r.err, c.refused)) << c.name << ": " << r.err;
            if (c.mode != 0) EXPECT_EQ(ReadAll(file), "previous") << c.name;
        } else {
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
            EXPECT_TRUE(SizeOfPng(ReadAll(file))) << c.name;
            EXPECT_EQ(fs::status(file).permissions(), fs::perms(c.mode)) << c.name;
        }
        if (c.link) EXPECT_TRUE(fs::is_symlink(dir / c.name)) << c.name;
    }
    // No temporary file is left in either folder.
    EXPECT_TRUE(Leftovers(dir, {"plain.png", "private.png", "readonly.png", "nowrite.png", "link.png",
                                "link-to-readonly.png", "dangling.png", "elsewhere"})
                    .empty());
    EXPECT_TRUE(Leftovers(dir / "elsewhere", {"target.png", "locked.png"}).empty());
}

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the command as they end any
// program (by the signal: a shell sees 128 + its number), sent to it or to
// its process group (Ctrl-C, Ctrl-\), and the temporary file of an output
// being written is removed first; an existing output stays as it was.
TEST_F(RenderCommandTest, AnInterruptLeavesNoTemporaryFileAndEndsByTheSignal)
{
    // Written in a fifth of a second or so: long enough to be seen.
    const std::string big = Png("big.png", 2000, 1000);
    mkfifo((dir / "fifo").c_str(), 0600);
    // Held open for writing and never written: a read from it waits.
    const int writer = open((dir / "fifo").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    RunOptions waiting;
    waiting.stdin_path = (dir / "fifo").string();
    const struct {
        int signal;
        std::vector<std::string> args;
        bool writing;   // sent once the output's temporary file exists
        bool group = false;
    } cases[] = {
        {SIGTERM, {"-i", big, "-o", "a.png"}, true},
        {SIGINT, {"-i", big, "-o", "a.png"}, true},
        {SIGHUP, {"-i", big, "-o", "a.png"}, true},
        {SIGQUIT, {"-i", big, "-o", "a.png"}, true},
        {SIGQUIT, {"-i", big, "-o", "a.png"}, true, true},
        {SIGINT, {"-i", big, "-o", "a.png"}, true, true},
        {SIGINT, {"-i", "-", "-o", "a.png"}, false},
        {SIGHUP, {"--project", "-", "-o", "a.png"}, false},
        {SIGQUIT, {"--project", "-", "-o", "a.png"}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"OmbrixGradientOverlay", "--set", "Blending Mode=Normal"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto previous = [&] {
            WriteAll(dir / "a.png", "previous");
            fs::permissions(dir / "a.png", fs::perms(0604), fs::perm_options::replace);
        };
        previous();
        bool sent = false;
        // The write may end before the file is seen: then the run is made again.
        for (int attempt = 0; attempt < 10 && !sent; ++attempt) {
            RunOptions options = c.writing ? RunOptions{} : waiting;
            options.own_group = c.group;
            const pid_t pid = Start(args, options);
            const fs::path task = fs::path("/proc") / std::to_string(pid) / "task";
            for (;;) {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) {   // ended before the signal
                    previous();
                    break;
                }
                // The temporary file is being written; or, for a read that
                // waits, the interrupt thread runs beside the main thread.
                const bool ready = c.writing ? BeingWritten(dir, ".a.png.", fs::perms(0604))
                                             : NamesStartingWith(task, "").size() >= 2;
                if (ready) {
                    kill(c.group ? -pid : pid, c.signal);
                    const Result r = Finish(pid);
                    EXPECT_EQ(r.signal, c.signal) << c.signal << " " << c.args[1] << ": " << r.err;
                    sent = true;
                    break;
                }
                usleep(200);
            }
        }
        EXPECT_TRUE(sent) << c.signal << " " << c.args[1];
        EXPECT_EQ(ReadAll(dir / "a.png"), "previous") << c.signal << " " << c.args[1];
        EXPECT_TRUE(Leftovers(dir, {"big.png", "fifo", "a.png"}).empty()) << c.signal << " " << c.args[1];
    }
    close(writer);
}

// A file-size limit (ulimit -f) reached during the write ends it as a full
// disk does, whether the shell leaves SIGXFSZ at its default (which would
// end the process in the middle of the write) or ignores it: exit code 4,
// the old output as it was and nothing else in the folder.
TEST_F(RenderCommandTest, AFileSizeLimitDuringTheWriteLeavesTheOldOutput)
{
    for (const bool signal_default : {true, false}) {
        WriteAll(dir / "a.png", "previous");
        RunOptions limited;
        limited.max_file_size = 1000;
        limited.file_size_signal = signal_default;
        const Result r = Run({"OmbrixStroke", "--downsample", "4", "-o", "a.png"}, limited);
        EXPECT_EQ(r.signal, 0) << signal_default;
        EXPECT_EQ(r.status, 4) << signal_default << ": " << r.err;
        EXPECT_TRUE(Has(r.err, "File too large")) << r.err;
        EXPECT_EQ(ReadAll(dir / "a.png"), "previous");
        EXPECT_TRUE(Leftovers(dir, {"a.png"}).empty()) << signal_default;
    }
}

// --- inputs -----------------------------------------------------------------

TEST_F(RenderCommandTest, InputsAreRegularFilesOrStandardInput)
{
    const std::string png = Png("in.png", 30, 20);
    mkfifo((dir / "fifo").c_str(), 0600);
    fs::create_directories(dir / "folder");
    const struct {
        std::vector<std::string> args;
        const char* expected;
    } refused[] = {
        {{"-i", "fifo"}, "not a regular file"},
        {{"-i", "folder"}, "is a folder"},
        {{"-i", "missing.png"}, "cannot open"},
        {{"--layer", "Texture=fifo"}, "not a regular file"},
        {{"--layer", "Texture=folder"}, "is a folder"},
        {{"--project", "fifo"}, "not a regular file"},
        {{"--project", "folder"}, "is a folder"},
        {{"--project", "/dev/zero"}, "not a regular file"},
        {{"-i", "-", "--layer", "Texture=-"}, "already taken"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> args = {"OmbrixStroke", "-o", "a.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args, Stdin(ReadAll(png)));
        EXPECT_EQ(r.status, 1) << c.args[1];
        EXPECT_TRUE(Has(r.err, c.expected)) << c.args[1] << ": " << r.err;
    }

    // A terminal is neither read from nor written to: it cannot hold a
    // picture, and a read from it would wait for typing.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string terminal_path = ptsname(terminal);
    const struct {
        std::vector<std::string> args;
        bool on_stdout;
        const char* says;
    } terminals[] = {
        {{"-i", "-", "-o", "a.png"}, false, "input: standard input (-) is a terminal; redirect a file into it"},
        {{"--layer", "Texture=-", "-o", "a.png"}, false, "standard input (-) is a terminal"},
        {{"--project", "-", "-o", "a.png"}, false, "project: standard input (-) is a terminal"},
        {{"-o", "-"}, true, "output -: standard output is a terminal, which cannot show a PNG"},
    };
    for (const auto& c : terminals) {
        RunOptions options;
        (c.on_stdout ? options.stdout_path : options.stdin_path) = terminal_path;
        std::vector<std::string> args = {"OmbrixStroke", "--downsample", "8"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args, options);
        EXPECT_EQ(r.status, 1) << c.args[1];
        EXPECT_TRUE(Has(r.err, c.says)) << c.args[1] << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "a.png"));
    }
    close(terminal);

    // Standard input as the layer, as a layer parameter and as the project.
    const Result in = Run({"OmbrixStroke", "-i", "-", "-o", "a.png"}, Stdin(ReadAll(png)));
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(SizeOfPng(ReadAll(dir / "a.png"))->width, 30u);
    const Result layer = Run({"OmbrixStroke", "--layer", "Texture=-", "--downsample", "8", "-o", "a.png"},
                             Stdin(ReadAll(png)));
    EXPECT_EQ(layer.status, 0) << layer.err;
    const std::string project = "ombrix-project 1\nplugin OmbrixStroke\neffect\nset 7 6\nend\n";
    const Result from_stdin =
        Run({"OmbrixStroke", "--project", "-", "--downsample", "8", "-o", "a.png"}, Stdin(project));
    EXPECT_EQ(from_stdin.status, 0) << from_stdin.err;
}

TEST_F(RenderCommandTest, MemoryStaysBoundedByWhatTheInputHolds)
{
    // Headers claiming more than the limit, or more than their bytes can
    // hold, are refused before the pixels' memory is taken.
    WriteAll(dir / "huge.png", HeaderOnlyPng(32768, 32768));
    ASSERT_EQ(ReadAll(dir / "huge.png").size(), 68u);
    WriteAll(dir / "short.png", HeaderOnlyPng(4000, 4000));
    std::string damaged = ReadAll(Png("damaged.png", 8, 8));
    damaged[damaged.size() - 20] ^= 0x55;   // inside the image data: a bad checksum
    WriteAll(dir / "damaged.png", damaged);
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"huge.png", "at most 67,108,864 pixels"},
        {"short.png", "more than its 68 bytes can hold"},
        {"damaged.png", "damaged PNG file"},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"-i", c.file}, std::vector<std::string>{"--layer", std::string("Texture=") + c.file}}) {
            std::vector<std::string> all = {"OmbrixStroke", "-o", "a.png"};
            all.insert(all.end(), args.begin(), args.end());
            const Result r = Run(all);
            EXPECT_EQ(r.status, 1) << c.file;
            EXPECT_TRUE(Has(r.err, c.expected)) << c.file << ": " << r.err;
            // libpng's own messages are not printed as it words them.
            EXPECT_FALSE(Has(r.err, "libpng")) << r.err;
        }
    }
    const Result piped = Run({"OmbrixStroke", "-i", "-", "-o", "a.png"}, Stdin(HeaderOnlyPng(32768, 32768)));
    EXPECT_TRUE(Has(piped.err, "at most 67,108,864 pixels")) << piped.err;

    // A chunk claiming more bytes than the file has is refused without a
    // buffer of the claimed size: the process stays far below the claim.
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "iCCP", "abCd"}) {
        for (const uint32_t claim : {0x7fffffffu, 1u << 30}) {
            WriteAll(dir / "claim.png", ClaimingChunkPng(type, claim));
            const Result r = Run({"OmbrixStroke", "-i", "claim.png", "-o", "a.png"});
            EXPECT_EQ(r.status, 1) << type << " " << claim;
            EXPECT_TRUE(Has(r.err, "damaged PNG file")) << type << ": " << r.err;
            EXPECT_LT(r.peak_kib, 256 << 10) << type << " " << claim;
        }
    }
    // Standard input that does not start as a PNG does is refused at once,
    // even when it never ends.
    RunOptions zeros;
    zeros.stdin_path = "/dev/zero";
    const Result endless_png = Run({"OmbrixStroke", "-i", "-", "-o", "a.png"}, zeros);
    EXPECT_EQ(endless_png.status, 1);
    EXPECT_TRUE(Has(endless_png.err, "standard input: not a PNG file")) << endless_png.err;
    EXPECT_LT(endless_png.peak_kib, 256 << 10);

    // Junk after a PNG signature is refused at the first chunk, not after
    // reading up to the limit (a sparse file of 700 MiB here).
    WriteAll(dir / "junk.png", std::string("\x89PNG\r\n\x1a\n", 8) + "junk");
    fs::resize_file(dir / "junk.png", uint64_t(700) << 20);
    RunOptions junk;
    junk.stdin_path = (dir / "junk.png").string();
    const Result junk_run = Run({"OmbrixStroke", "-i", "-", "-o", "a.png"}, junk);
    EXPECT_EQ(junk_run.status, 1);
    EXPECT_TRUE(Has(junk_run.err, "standard input: damaged PNG file")) << junk_run.err;
    EXPECT_LT(junk_run.peak_kib, 256 << 10);
    fs::remove(dir / "junk.png");

    // Long thin pictures within the limit load and are written, past the
    // PNG library's default million pixels a side too.
    for (const int width : {40000, 2000000}) {
        const std::string wide = Png("wide.png", width, 2);
        const Result ok = Run({"OmbrixStroke", "-i", wide, "--set", "Size=1", "-o", "a.png"});
        ASSERT_EQ(ok.status, 0) << ok.err;
        EXPECT_EQ(SizeOfPng(ReadAll(dir / "a.png"))->width, uint32_t(width));
    }

    // Project files: their size and their lines' length are checked before
    // they are read.
    {
        std::ofstream big(dir / "big.omp");
        big << "ombrix-project 1\n";
    }
    fs::resize_file(dir / "big.omp", (uint64_t(16) << 20) + 1);
    WriteAll(dir / "long.omp", "ombrix-project 1\n" + std::string((1 << 20) + 1, 'a'));
    const Result big = Run({"OmbrixStroke", "--project", "big.omp", "-o", "a.png"});
    EXPECT_EQ(big.status, 1);
    EXPECT_TRUE(Has(big.err, "more than a project file may hold (16 MiB)")) << big.err;
    const Result long_line = Run({"OmbrixStroke", "--project", "long.omp", "-o", "a.png"});
    EXPECT_EQ(long_line.status, 1);
    EXPECT_TRUE(Has(long_line.err, "line 2 is longer than 1 MiB")) << long_line.err;
    const Result endless = Run({"OmbrixStroke", "--project", "-", "-o", "a.png"},
                               Stdin(std::string((16 << 20) + 10, 'a')));
    EXPECT_EQ(endless.status, 1);
    EXPECT_TRUE(Has(endless.err, "more than 16 MiB")) << endless.err;
}

// --- what the tool says -----------------------------------------------------

TEST_F(RenderCommandTest, AnUnreadablePresetFileIsWarnedAboutBeforeTheRender)
{
    const Result r = Run({"OmbrixStroke", "--set", "Color Type=Grd File", "--set",
                          "Grd File(.grd)=missing\\none.grd", "--downsample", "8", "--frames", "1", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    const size_t warning = r.err.find("warning: parameter \"Grd File(.grd)\": cannot read the file \"missing/none.grd\"");
    ASSERT_NE(warning, std::string::npos) << r.err;
    EXPECT_LT(warning, r.err.find("frame 0:")) << r.err;

    // Files the plug-ins' readers take nothing from, or fewer entries than
    // the index asks for; a pipe nobody writes to is not waited on.
    using Ombrix::test::GrdBuilder;
    WriteAll(dir / "one.grd", GrdBuilder().FileStart(1).SimpleGradient("one").Bytes());
    WriteAll(dir / "two.grd", GrdBuilder().FileStart(2).SimpleGradient("a").SimpleGradient("b").Bytes());
    WriteAll(dir / "old.grd", GrdBuilder().FileStart(1, 3).SimpleGradient("old").Bytes());
    WriteAll(dir / "cut.grd", "8BGR");
    const Ombrix::PatWriter::Bytes pat =
        Ombrix::PatWriter::PatFileBytes({Ombrix::PatWriter::TestPattern(Ombrix::PatWriter::kRgb, 5, 4, 8, false, false, 1)});
    WriteAll(dir / "one.pat", std::string(pat.begin(), pat.end()));
    Png("picture.png", 4, 4);
    mkfifo((dir / "fifo").c_str(), 0600);
    fs::create_directories(dir / "folder");
    const std::string grd = "Grd File(.grd)=", grd_param = "warning: parameter \"Grd File(.grd)\": ";
    const std::string pat_file = "Pat File(.pat)=", pat_param = "warning: parameter \"Pat File(.pat)\": ";
    const struct {
        std::vector<std::string> args;
        std::string expected;   // empty: no warning
    } cases[] = {
        {{"OmbrixStroke", "--set", grd + "one.grd"}, ""},
        {{"OmbrixStroke", "--set", grd + "two.grd", "--set", "Grd Index=1"}, ""},
        {{"OmbrixGradientOverlay", "--set", grd + "one.grd"}, ""},
        {{"OmbrixPatternOverlay", "--set", pat_file + "one.pat"}, ""},
        {{"OmbrixStroke", "--set", grd + "fifo"}, grd_param + "cannot read the file \"fifo\""},
        {{"OmbrixPatternOverlay", "--set", pat_file + "fifo"}, pat_param + "cannot read the file \"fifo\""},
        {{"OmbrixStroke", "--set", grd + "folder"}, grd_param + "cannot read the file \"folder\""},
        {{"OmbrixStroke", "--set", grd + "picture.png"},
         grd_param + "the file \"picture.png\" holds no gradient the plug-in can read"},
        {{"OmbrixStroke", "--set", grd + "old.grd"}, grd_param + "the file \"old.grd\" holds no gradient"},
        {{"OmbrixStroke", "--set", grd + "cut.grd"}, grd_param + "the file \"cut.grd\" holds no gradient"},
        {{"OmbrixPatternOverlay", "--set", pat_file + "one.grd"},
         pat_param + "the file \"one.grd\" holds no pattern the plug-in can read"},
        {{"OmbrixStroke", "--set", grd + "one.grd", "--set", "Grd Index=5"},
         grd_param + "the file \"one.grd\" holds 1 gradient, fewer than \"Grd Index\" 5 asks for; the plug-in "
                     "counts round and draws gradient 0"},
        {{"OmbrixGradientOverlay", "--set", grd + "two.grd", "--set", "Grd Index=7"},
         grd_param + "the file \"two.grd\" holds 2 gradients, fewer than \"Grd Index\" 7 asks for; the plug-in "
                     "counts round and draws gradient 1"},
        {{"OmbrixPatternOverlay", "--set", pat_file + "one.pat", "--set", "Pat Index=2"},
         pat_param + "the file \"one.pat\" holds 1 pattern, fewer than \"Pat Index\" 2 asks for"},
    };
    // Each file is given with the popup item that reads it.
    const auto item_reading_the_file = [](const std::string& plugin) -> std::string {
        if (plugin == "OmbrixStroke") return "Color Type=Grd File";
        if (plugin == "OmbrixGradientOverlay") return "Mode=Grd File";
        return "Pattern=Pat File";
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--set", item_reading_the_file(c.args[0]), "--downsample", "8", "-o", "a.png"});
        const Result warned = Run(args);
        EXPECT_EQ(warned.status, 0) << c.args.back() << ": " << warned.err;
        if (c.expected.empty()) EXPECT_FALSE(Has(warned.err, "warning")) << c.args.back() << ": " << warned.err;
        else EXPECT_TRUE(Has(warned.err, c.expected)) << c.args.back() << ": " << warned.err;
        EXPECT_TRUE(SizeOfPng(ReadAll(dir / "a.png"))) << c.args.back();
    }
}

// An index the plug-in counts round with comes from a project or from
// keyframes as any number: the host rounds it to a whole number (half away
// from zero, saturated) and the plug-in takes a negative one as unsigned.
// The warning names the gradient the plug-in draws: the picture is the one
// that gradient's own index gives.
TEST_F(RenderCommandTest, TheCountingRoundWarningNamesTheGradientThePluginDraws)
{
    using Ombrix::test::GrdBuilder;
    GrdBuilder two;
    two.FileStart(2);
    for (const double blue : {0.0, 255.0}) {
        two.GradientStart(5).Name("flat").Form("CstS").Interpolation(4096);
        two.ColorList(2).RgbStop(0, 255, 0, blue).RgbStop(4096, 255, 0, blue);
        two.TransparencyList(1).TransparencyStop(0, 100);
    }
    WriteAll(dir / "two.grd", two.Bytes());
    const std::vector<std::string> common = {"OmbrixStroke", "--set", "Color Type=Grd File", "--set",
                                             "Grd File(.grd)=two.grd", "--set", "Size=20", "--downsample", "8",
                                             "-o", "a.png"};
    std::string drawn_by_index[2];
    for (int k = 0; k < 2; ++k) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--set", "Grd Index=" + std::to_string(k)});
        ASSERT_EQ(Run(args).status, 0);
        drawn_by_index[k] = ReadAll(dir / "a.png");
    }
    ASSERT_NE(drawn_by_index[0], drawn_by_index[1]);   // the two gradients draw apart

    const Result listed = Run({"OmbrixStroke", "--list-params"});
    const size_t row = listed.out.find("\tGrd Index\t");
    ASSERT_NE(row, std::string::npos) << listed.out;
    const std::string index_param = listed.out.substr(listed.out.rfind('\n', row) + 1,
                                                      row - listed.out.rfind('\n', row) - 1);
    const std::string says = "warning: parameter \"Grd File(.grd)\": the file \"two.grd\" holds 2 gradients";
    const struct {
        std::string project_value;          // empty: from the keyframes
        std::vector<std::string> keys;
        std::string warning;                // empty: none
        int drawn;
    } cases[] = {
        {"1.4", {}, "", 1},
        {"1.5", {}, says + ", fewer than \"Grd Index\" 2 asks for; the plug-in counts round and draws gradient 0", 0},
        {"3.5", {}, says + ", fewer than \"Grd Index\" 4 asks for; the plug-in counts round and draws gradient 0", 0},
        {"-1", {}, says + " and \"Grd Index\" is -1, which the plug-in takes as 18446744073709551615 and counts "
                          "round: it draws gradient 1", 1},
        {"-2", {}, says + " and \"Grd Index\" is -2, which the plug-in takes as 18446744073709551614 and counts "
                          "round: it draws gradient 0", 0},
        {"-0.4", {}, "", 0},
        {"1e12", {}, says + ", fewer than \"Grd Index\" 2147483647 asks for; the plug-in counts round and draws "
                            "gradient 1", 1},
        {"-1e12", {}, says + " and \"Grd Index\" is -2147483648, which the plug-in takes as 18446744071562067968 "
                             "and counts round: it draws gradient 0", 0},
        // 2.5 at half a second between keyframes 0 and 5: the host hands 3.
        {"", {"--key", "Grd Index@0=0", "--key", "Grd Index@1=5", "--time", "0.5"},
         says + ", fewer than \"Grd Index\" 3 asks for; the plug-in counts round and draws gradient 1", 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = common;
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        if (!c.project_value.empty()) {
            WriteAll(dir / "p.omp", "ombrix-project 1\nplugin OmbrixStroke\neffect\nset " + index_param + " " +
                                        c.project_value + "\nend\n");
            args.insert(args.end(), {"--project", "p.omp"});
        }
        const std::string name = c.project_value.empty() ? "keyframes" : c.project_value;
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        if (c.warning.empty()) EXPECT_FALSE(Has(r.err, "warning")) << name << ": " << r.err;
        else EXPECT_TRUE(Has(r.err, c.warning)) << name << ": " << r.err;
        EXPECT_TRUE(ReadAll(dir / "a.png") == drawn_by_index[c.drawn]) << name;
    }
}

// A setting that changes nothing in the picture is said on standard error
// (the render goes on, exit 0); settings that contradict each other, or a
// project holding more than one instance's values, are refused (exit 1).
TEST_F(RenderCommandTest, SettingsThatChangeNothingAreSaidAndContradictionsRefused)
{
    using Ombrix::test::GrdBuilder;
    WriteAll(dir / "one.grd", GrdBuilder().FileStart(1).SimpleGradient("one").Bytes());
    const Ombrix::PatWriter::Bytes pat = Ombrix::PatWriter::PatFileBytes(
        {Ombrix::PatWriter::TestPattern(Ombrix::PatWriter::kRgb, 5, 4, 8, false, false, 1)});
    WriteAll(dir / "one.pat", std::string(pat.begin(), pat.end()));
    const std::string picture = Png("picture.png", 8, 8);
    const std::string unused_grd = "warning: parameter \"Grd File(.grd)\" is not used: ";
    const struct {
        std::vector<std::string> args;
        std::string says;    // on standard error; empty: no warning at all
        std::string not_says = "\x01";
    } warned[] = {
        {{"OmbrixStroke", "--set", "Grd File(.grd)=one.grd"},
         unused_grd + "\"Color Type\" is Color, not Grd File (add --set \"Color Type=Grd File\" to use it)"},
        // An unused file is not looked for.
        {{"OmbrixStroke", "--set", "Grd File(.grd)=missing.grd"}, unused_grd, "cannot read"},
        {{"OmbrixGradientOverlay", "--set", "Grd File(.grd)=one.grd"}, unused_grd + "\"Mode\" is Two"},
        {{"OmbrixPatternOverlay", "--layer", "Pattern Layer=" + picture, "--set", "Pat File(.pat)=one.pat"},
         "warning: parameter \"Pat File(.pat)\" is not used: \"Pattern\" is Layer, not Pat File"},
        {{"OmbrixPatternOverlay"},
         "warning: \"Pattern\" is Layer but \"Pattern Layer\" is not given: the plug-in has nothing to draw "
         "with and leaves the layer as it is (give it with --layer \"Pattern Layer=FILE.png\")"},
        {{"OmbrixPatternOverlay", "--set", "Pattern=Pat File"},
         "warning: \"Pattern\" is Pat File but \"Pat File(.pat)\" is not given"},
        {{"OmbrixStroke", "--set", "Color Type=Layer"},
         "warning: \"Color Type\" is Layer but \"Gradient Layer\" is not given"},
        {{"OmbrixStroke", "--set", "Color Type=Grd File"},
         "warning: \"Color Type\" is Grd File but \"Grd File(.grd)\" is not given"},
        {{"OmbrixGradientOverlay", "--set", "Mode=Layer"}, "warning: \"Mode\" is Layer but \"Layer\" is not given"},
        // Given where they are read: nothing to say.
        {{"OmbrixStroke", "--set", "Color Type=Layer", "--layer", "Gradient Layer=" + picture}, ""},
        {{"OmbrixStroke", "--set", "Color Type=Grd File", "--set", "Grd File(.grd)=one.grd"}, ""},
        {{"OmbrixPatternOverlay", "--set", "Pattern=Pat File", "--set", "Pat File(.pat)=one.pat"}, ""},
        {{"OmbrixPatternOverlay", "--layer", "Pattern Layer=" + picture}, ""},
        {{"OmbrixGradientOverlay", "--set", "Mode=Grd File", "--set", "Grd File(.grd)=one.grd"}, ""},
    };
    for (const auto& c : warned) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--downsample", "8", "-o", "a.png"});
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << c.args.back() << ": " << r.err;
        if (c.says.empty()) EXPECT_FALSE(Has(r.err, "warning")) << c.args.back() << ": " << r.err;
        else EXPECT_TRUE(Has(r.err, c.says)) << c.args.back() << ": " << r.err;
        EXPECT_FALSE(Has(r.err, c.not_says)) << c.args.back() << ": " << r.err;
        EXPECT_TRUE(SizeOfPng(ReadAll(dir / "a.png"))) << c.args.back();
        fs::remove(dir / "a.png");
    }
    // Text asked for with an output name: the text, and a word that the
    // output is not written.
    for (const char* info : {"--list-params", "--about", "--version"}) {
        const Result r = Run({"OmbrixStroke", info, "-o", "a.png"});
        EXPECT_EQ(r.status, 0) << info;
        EXPECT_TRUE(Has(r.err, std::string("warning: ") + info + " prints text and renders nothing: a.png is "
                                                                 "not written"))
            << r.err;
        EXPECT_FALSE(fs::exists(dir / "a.png"));
    }

    WriteAll(dir / "two.omp", "ombrix-project 1\nplugin OmbrixStroke\neffect\nset 7 6\nend\neffect\nend\n");
    const struct {
        std::vector<std::string> args;
        const char* says;
    } refused[] = {
        {{"--set", "Size=4", "--key", "Size@1=8"}, "--key \"Size@1=8\" and --set both give \"Size\" a value"},
        {{"--key", "Color@0=#ff0000", "--set", "Color=#00ff00"}, "and --set both give \"Color\" a value"},
        {{"--project", "two.omp"}, "two.omp: holds 2 effect blocks; a render takes the values of one"},
        // One value per parameter, one keyframe per parameter and time.
        {{"--set", "Size=10", "--set", "Size=20"}, "\"Size=20\" and \"Size=10\" both give \"Size\" a value; give it once"},
        {{"--layer", "Texture=" + picture, "--set", "Texture=none"}, "both give \"Texture\" a value"},
        {{"--key", "Size@1=3", "--key", "Size@1.0=4"},
         "--key \"Size@1.0=4\" and --key \"Size@1=3\" give \"Size\" two values at one time"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> args = {"OmbrixStroke", "-o", "a.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1) << c.args[1];
        EXPECT_TRUE(Has(r.err, c.says)) << c.args[1] << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "a.png")) << c.args[1];
    }
}

// Project files as editors save them: with a byte-order mark, with CRLF
// line ends; an empty one is called empty, a byte-order mark alone too.
TEST_F(RenderCommandTest, ProjectFilesAsEditorsSaveThem)
{
    const std::string body = "ombrix-project 1\nplugin OmbrixStroke\neffect\nset 7 6\nend\n";
    std::string crlf;
    for (char ch : body) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const struct {
        std::string text;
        int status;
        const char* says;
    } cases[] = {
        {"\xEF\xBB\xBF" + body, 0, ""},
        {"\xEF\xBB\xBF" + crlf, 0, ""},
        {"", 1, "p.omp: the file is empty; a project starts with the line \"ombrix-project 1\""},
        {"\xEF\xBB\xBF", 1, "p.omp: the file is empty; a project starts with the line"},
    };
    for (const auto& c : cases) {
        WriteAll(dir / "p.omp", c.text);
        const Result r = Run({"OmbrixStroke", "--project", "p.omp", "--downsample", "8", "-o", "a.png"});
        EXPECT_EQ(r.status, c.status) << c.text.size() << ": " << r.err;
        EXPECT_TRUE(Has(r.err, c.says)) << c.text.size() << ": " << r.err;
        EXPECT_FALSE(Has(r.err, "line 0")) << r.err;
    }
}

TEST_F(RenderCommandTest, PluginErrorsAreNamedBesideTheirNumber)
{
    const Result r = Run({OMBRIX_FAILING_PLUGIN, "--set", "Mode=Fail", "-o", "a.png"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, "plug-in error 516 (bad callback parameter)")) << r.err;
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

// A plug-in that calls abort from a thread index other than 0 breaks the
// host's rule: the exit status says the host found a protocol fault.
TEST_F(RenderCommandTest, AnAbortCallFromAnotherThreadIndexExitsWith3)
{
    const Result bad = Run({OMBRIX_FAILING_PLUGIN, "--set", "Mode=Poll anywhere", "--threads", "4", "-o", "a.png"});
    EXPECT_EQ(bad.status, 3);
    EXPECT_TRUE(Has(bad.err, "abort called from an iteration with thread index")) << bad.err;
    const Result good = Run({OMBRIX_FAILING_PLUGIN, "--set", "Mode=Two", "--threads", "4", "-o", "b.png"});
    EXPECT_EQ(good.status, 0) << good.err;
}

TEST_F(RenderCommandTest, ThreadsZeroCountsTheProcessorsThisProcessMayUse)
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    std::vector<std::vector<int>> sets = {{0}};
    if (online >= 2) sets.push_back({0, 1});
    for (const std::vector<int>& cpus : sets) {
        RunOptions options;
        options.cpus = cpus;
        const Result r = Run({"OmbrixStroke", "--threads", "0", "--frames", "1", "--downsample", "8", "-v"}, options);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(r.err, "threads: " + std::to_string(cpus.size()) + ",")) << r.err;
    }
}

// --region renders one rectangle of the layer: a PNG of its size holding the
// whole render's pixels there. Anything but a rectangle with pixels inside
// the rendered layer is refused before the render.
TEST_F(RenderCommandTest, ARegionHoldsTheWholeRendersPixelsThere)
{
    const std::string in = Png("in.png", 60, 40);
    const std::vector<std::string> shadow = {"OmbrixDropShadow", "-i", in, "--set", "Shadow Only=on",
                                             "--set", "Distance=9", "--set", "Softness=4"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = shadow;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    ASSERT_EQ(Run(with({"-o", Path("whole.png")})).status, 0);
    hostemu::Image whole;
    std::string error;
    ASSERT_TRUE(hostemu::ReadPng(Path("whole.png"), hostemu::Depth::k8, &whole, &error)) << error;

    struct Region {
        int x, y, w, h;
    };
    for (const Region& r : {Region{7, 5, 30, 21}, Region{0, 0, 60, 40}, Region{52, 31, 8, 9}}) {
        const std::string text = std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                                 std::to_string(r.w) + "," + std::to_string(r.h);
        const Result run = Run(with({"--region", text, "-o", Path("part.png")}));
        ASSERT_EQ(run.status, 0) << text << ": " << run.err;
        hostemu::Image part;
        ASSERT_TRUE(hostemu::ReadPng(Path("part.png"), hostemu::Depth::k8, &part, &error)) << error;
        ASSERT_EQ(part.width(), r.w) << text;
        ASSERT_EQ(part.height(), r.h) << text;
        int differing = 0;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                const PF_Pixel8 a = whole.at<PF_Pixel8>(r.x + x, r.y + y), b = part.at<PF_Pixel8>(x, y);
                differing += std::memcmp(&a, &b, sizeof a) != 0;
            }
        EXPECT_EQ(differing, 0) << text;
    }
    // At 1/2 the layer is 30 x 20.
    EXPECT_EQ(Run(with({"--downsample", "2", "--region", "10,10,20,10", "-o", Path("half.png")})).status, 0);

    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    const Bad bad[] = {
        {{"--region", "1,2,3"}, "expected x,y,width,height"},
        {{"--region", "1,2,3,4,5"}, "expected x,y,width,height"},
        {{"--region", "1,2,3,"}, "expected x,y,width,height"},
        {{"--region", ""}, "expected x,y,width,height"},
        {{"--region", "a,0,4,4"}, "expected x,y,width,height"},
        {{"--region", "1.5,0,4,4"}, "expected x,y,width,height"},
        {{"--region", "0,0,0,5"}, "at least 1"},
        {{"--region", "0,0,5,-2"}, "at least 1"},
        {{"--region", "-1,0,5,5"}, "inside the rendered layer of 60 x 40"},
        {{"--region", "50,30,11,10"}, "inside the rendered layer of 60 x 40"},
        {{"--region", "0,0,99999999999999999999,4"}, "inside the rendered layer"},
        {{"--downsample", "2", "--region", "10,10,21,10"}, "inside the rendered layer of 30 x 20"},
    };
    for (const Bad& b : bad) {
        std::vector<std::string> args = b.args;
        args.insert(args.end(), {"-o", Path("bad.png")});
        const Result r = Run(with(args));
        EXPECT_EQ(r.status, 1) << b.args.back();
        EXPECT_TRUE(Has(r.err, b.says)) << b.args.back() << ": " << r.err;
        EXPECT_FALSE(fs::exists(Path("bad.png"))) << b.args.back();
    }
}

// --- round-5 careless use ----------------------------------------------------

// An option given an empty value (an unset shell variable) is not the
// option left out: it is refused before anything is read or rendered.
TEST_F(RenderCommandTest, EmptyNamesAreRefusedBeforeAnyWork)
{
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"-i", "", "-o", "a.png"}, "-i is given an empty name (an unset variable?); give a PNG file"},
        {{"--input=", "-o", "a.png"}, "-i is given an empty name"},
        {{"-o", "a.png", "--project="}, "--project is given an empty name"},
        {{"--output=", "-i", "in.png"}, "-o is given an empty name"},
        {{"--project", "", "-o", "a.png"}, "--project is given an empty name"},
        {{"-o", ""}, "-o is given an empty name (an unset variable?); give -o NAME.png"},
        {{"--layer", "Texture=", "-o", "a.png"},
         "--layer \"Texture=\" gives no file (an unset variable?); give --layer \"Texture=FILE.png\", or "
         "\"Texture=none\" for no layer"},
        {{"--layer", "Texture= ", "-o", "a.png"}, "gives no file"},
        {{"--set", "Texture=", "-o", "a.png"}, "parameter \"Texture\": expected a PNG file, or none for no layer"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"OmbrixStroke", "--frames", "1", "--downsample", "8"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_TRUE(Has(r.err, c.says)) << c.args[0] << ": " << r.err;
        EXPECT_FALSE(Has(r.out, "frame 0")) << c.args[0];
        EXPECT_TRUE(Leftovers(dir, {}).empty()) << c.args[0];
    }
    // No layer is asked for by name.
    EXPECT_EQ(Run({"OmbrixStroke", "--layer", "Texture=none", "--downsample", "8", "-o", "a.png"}).status, 0);
}

// "-o=NAME" means -o NAME, as "--output=NAME" does; never a file named
// "=NAME". The same for -i.
TEST_F(RenderCommandTest, AShortOptionJoinedByEqualsTakesTheValue)
{
    const std::string in = Png("in.png", 24, 16);
    const Result out = Run({"OmbrixStroke", "--downsample", "8", "-o=o.png"});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_TRUE(SizeOfPng(ReadAll(dir / "o.png")));
    const Result both = Run({"OmbrixStroke", "-i=in.png", "-o=-"});
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(SizeOfPng(both.out)->width, 24u);
    const Result empty = Run({"OmbrixStroke", "-o="});
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(Has(empty.err, "-o is given an empty name")) << empty.err;
    // A name that starts with "=" is given apart from its option.
    EXPECT_EQ(Run({"OmbrixStroke", "--downsample", "8", "-o", "=x.png"}).status, 0);
    EXPECT_TRUE(Leftovers(dir, {"in.png", "o.png", "=x.png"}).empty());
}

// A project may give a popup any number: the warnings about files and
// layers a popup leaves unused name the number the plug-in is handed (the
// host saturates it to 32 bits), for every popup they read, at the limits.
TEST_F(RenderCommandTest, PopupValuesAtTheIntegerLimitsFromAProject)
{
    const std::string picture = Png("picture.png", 8, 8);
    const struct {
        const char* plugin;
        const char* popup;
        std::vector<std::string> given;   // the layer the popup leaves unused
        const char* unused;
    } popups[] = {
        {"OmbrixStroke", "Color Type", {"--layer", "Gradient Layer=" + picture}, "Gradient Layer"},
        {"OmbrixGradientOverlay", "Mode", {"--layer", "Layer=" + picture}, "Layer"},
        {"OmbrixPatternOverlay", "Pattern", {"--layer", "Pattern Layer=" + picture}, "Pattern Layer"},
    };
    const struct {
        const char* value;
        const char* shown;
    } values[] = {
        {"-2147483648", "-2147483648"}, {"-1e300", "-2147483648"}, {"2147483647", "2147483647"},
        {"1e300", "2147483647"},        {"0", "0"},
    };
    for (const auto& p : popups) {
        const Result listed = Run({p.plugin, "--list-params"});
        const size_t row = listed.out.find(std::string("\t") + p.popup + "\tpopup");
        ASSERT_NE(row, std::string::npos) << listed.out;
        const size_t line = listed.out.rfind('\n', row) + 1;
        const std::string index = listed.out.substr(line, row - line);
        for (const auto& v : values) {
            WriteAll(dir / "p.omp", std::string("ombrix-project 1\nplugin ") + p.plugin + "\neffect\nset " + index +
                                        " " + v.value + "\nend\n");
            std::vector<std::string> args = {p.plugin, "--project", "p.omp", "--downsample", "8", "-o", "a.png"};
            args.insert(args.end(), p.given.begin(), p.given.end());
            const Result r = Run(args);
            EXPECT_EQ(r.status, 0) << p.popup << " " << v.value << ": " << r.err;
            EXPECT_TRUE(Has(r.err, std::string("warning: parameter \"") + p.unused + "\" is not used: \"" + p.popup +
                                       "\" is " + v.shown + ", not Layer"))
                << p.popup << " " << v.value << ": " << r.err;
        }
    }
}

// Project files a user writes by hand: blanks after the plug-in's name, a
// file of nothing but blank lines, no effect block; from standard input,
// messages name standard input.
TEST_F(RenderCommandTest, ProjectsWrittenByHandAreReadOrRefusedPlainly)
{
    const struct {
        std::string text;
        bool from_stdin;
        int status;
        std::string says;
        std::string not_says = "\x01";
    } cases[] = {
        {"ombrix-project 1\nplugin OmbrixStroke \t\neffect\nset 7 6\nend\n", false, 0, ""},
        {"\n \n\t\n", false, 1, "p.omp: the file is empty; a project starts with the line \"ombrix-project 1\""},
        {"\xEF\xBB\xBF\r\n\r\n", false, 1, "p.omp: the file is empty"},
        {"\nombrix-project 1\nplugin OmbrixStroke\n", false, 1, "p.omp: line 1: not an ombrix project"},
        {"ombrix-project 1\nplugin OmbrixStroke\n", false, 0,
         "warning: p.omp: holds no effect block, so no values: the plug-in's defaults are rendered"},
        {"ombrix-project 1\nplugin OmbrixStroke\neffect\nend\n", false, 0, "", "warning"},
        {"ombrix-project 1\nplugin OmbrixStroke\neffect\nset 7 x\nend\n", true, 1,
         "error: standard input: line 4: bad value", "ombrix-project-"},
        {"ombrix-project 1\nplugin OmbrixStroke\n", true, 0, "warning: standard input: holds no effect block"},
    };
    for (const auto& c : cases) {
        WriteAll(dir / "p.omp", c.text);
        const Result r = c.from_stdin
                             ? Run({"OmbrixStroke", "--project", "-", "--downsample", "8", "-o", "a.png"}, Stdin(c.text))
                             : Run({"OmbrixStroke", "--project", "p.omp", "--downsample", "8", "-o", "a.png"});
        EXPECT_EQ(r.status, c.status) << c.text << ": " << r.err;
        EXPECT_TRUE(Has(r.err, c.says)) << c.text << ": " << r.err;
        EXPECT_FALSE(Has(r.err, c.not_says)) << c.text << ": " << r.err;
    }
}

// A registered name that ends in a blank ("Mask ") is found without it.
TEST_F(RenderCommandTest, ANameIsFoundWithoutTheBlanksAtItsEnd)
{
    const std::string picture = Png("picture.png", 8, 8);
    for (const char* name : {"Mask", "Mask ", "Mask  "}) {
        const Result r = Run({"OmbrixPatternOverlay", "--layer", std::string(name) + "=" + picture, "--downsample", "8",
                              "-o", "a.png"});
        EXPECT_EQ(r.status, 0) << "\"" << name << "\": " << r.err;
    }
    const Result typo = Run({"OmbrixPatternOverlay", "--layer", "Mak=" + picture, "-o", "a.png"});
    EXPECT_EQ(typo.status, 1);
    EXPECT_TRUE(Has(typo.err, "closest: \"Mask \"")) << typo.err;
}

// Folders where no file can be made are refused with the name, before the
// render: /proc, /sys, and a current folder that has been deleted.
TEST_F(RenderCommandTest, FoldersThatTakeNoNewFileAreRefusedBeforeTheRender)
{
    for (const char* output : {"/proc/a.png", "/sys/a.png", "/proc/self/a.png"}) {
        const Result r = Run({"OmbrixStroke", "--downsample", "8", "--frames", "1", "-o", output});
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_TRUE(Has(r.err, std::string("output ") + output + ": ")) << output << ": " << r.err;
        EXPECT_FALSE(Has(r.out, "frame 0")) << output;
    }
    fs::create_directories(dir / "gone");
    RunOptions deleted;
    deleted.remove_folder = true;
    const Result r = Run({"OmbrixStroke", "--downsample", "8", "--frames", "1", "-o", "a.png"}, deleted);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "output a.png: cannot make a file in . (No such file or directory)")) << r.err;
    EXPECT_FALSE(Has(r.out, "frame 0"));
    EXPECT_TRUE(Leftovers(dir, {}).empty());
}

// Image data going on past the picture's rows (here as compressed zeros, a
// megabyte of file that would inflate to 166 MB) is not inflated: the
// picture renders, with a warning, from a file and from standard input.
TEST_F(RenderCommandTest, ImageDataPastThePictureIsLeftUnread)
{
    const std::string png = hand_made_png::Png(64, 48, false, (uint64_t(1) << 20) * 8 / 13);
    WriteAll(dir / "past.png", png);
    const Result file = Run({"OmbrixStroke", "-i", "past.png", "-o", "a.png"});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_TRUE(Has(file.err, "warning: input past.png: the image data goes on past the image's 48 rows; the rest "
                              "of the file is ignored"))
        << file.err;
    EXPECT_EQ(SizeOfPng(ReadAll(dir / "a.png"))->width, 64u);
    const Result piped = Run({"OmbrixStroke", "--layer", "Texture=-", "--downsample", "8", "-o", "a.png"}, Stdin(png));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(Has(piped.err, "warning: layer standard input: the image data goes on past")) << piped.err;
}

}  // namespace
