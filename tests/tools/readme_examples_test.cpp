// What the README shows, run as it shows it: its sample project, and what
// its demo's Normal stroke does to the sample layer's translucent disc.
#include "render_warnings_run.h"

#include <regex>
#include <sstream>

namespace {

using namespace render_warnings;

// The README's sample project renders as written, without a warning.
TEST_F(RenderWarningsTest, TheReadmesSampleProjectRendersWithoutAWarning)
{
    const std::string readme = ReadAll(fs::path(OMBRIX_SOURCE_DIR) / "README.md");
    const std::smatch found = [&] {
        std::smatch m;
        std::regex_search(readme, m, std::regex("\n    ombrix-project 1\n(    [^\n]*\n)*?    end\n"));
        return m;
    }();
    ASSERT_FALSE(found.empty()) << "no sample project in the README";
    std::string sample;
    std::istringstream lines(found.str());
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 4) sample += line.substr(4) + "\n";
    WriteAll(dir / "sample.omp", sample);
    const Result r = Run({"OmbrixStroke", "--project", "sample.omp", "--downsample", "4", "-o", "a.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << sample;
}

// The demo's Normal stroke (Threshold 0) counts every pixel with any alpha
// as the layer's, so it paints behind the translucent disc too, which
// comes out opaque; a Threshold above the disc's alpha leaves the disc out.
TEST_F(RenderWarningsTest, TheDemosNormalStrokePaintsBehindTheTranslucentDisc)
{
    const std::vector<std::string> demo = {"OmbrixStroke", "--set", "Mode=Normal", "--set", "Size=10",
                                           "--set", "Color=#202020", "-o", "out.png"};
    // Inside the sample layer's half-transparent disc, away from every other shape.
    const int x = 900, y = 420;
    ASSERT_EQ(Run({"OmbrixPatternOverlay", "-o", "layer.png"}).status, 0);   // draws nothing: the layer itself
    EXPECT_NEAR(ReadPicture("layer.png").at<PF_Pixel8>(x, y).alpha, 128, 1);
    ASSERT_EQ(Run(demo).status, 0);
    EXPECT_EQ(ReadPicture("out.png").at<PF_Pixel8>(x, y).alpha, 255);
    std::vector<std::string> raised = demo;
    raised.insert(raised.end(), {"--set", "Threshold=60"});
    ASSERT_EQ(Run(raised).status, 0);
    EXPECT_NEAR(ReadPicture("out.png").at<PF_Pixel8>(x, y).alpha, 128, 1);
}

}  // namespace
