// Project lines a host takes without a word though their writer cannot
// have meant them: a popup number outside its items, a parameter given
// twice, a constant value beside keyframes. The command says so on
// standard error, naming the lines, and renders the values as stored, as
// a host does (exit 0, the picture written).
#include "render_warnings_run.h"

namespace {

using namespace render_warnings;

std::string Project(const std::string& plugin, const std::string& values)
{
    return "ombrix-project 1\nplugin " + plugin + "\neffect\n" + values + "end\n";
}

// A popup number that names none of the popup's items is warned about
// with its line, the parameter and its items numbered from 1; the plug-in
// is handed the number as stored, and for the stroke's popups such a
// number leaves the layer as it is, which is said after the render.
TEST_F(RenderWarningsTest, APopupNumberOutsideItsItemsIsNamedWithItsLineAndItems)
{
    const hostemu::Image picture = BlockPicture(24, 20, 6, 5, 18, 15);
    WritePicture("in.png", picture);
    const std::string stroke_mode = "\"Mode\" (parameter 1) has no item ";
    const std::string stroke_items = ": its items count from 1 (1 Normal, 2 Translucent), while --list-params "
                                     "counts parameters from 0; the plug-in is handed ";
    const struct {
        std::string plugin;
        std::string line;          // the project's one value line, line 4
        std::string says;          // the warning after the line; empty: no warning at all
        std::string unchanged;     // said after the render; empty: the output changed
    } cases[] = {
        {"OmbrixStroke", "set 1 0", stroke_mode + "0" + stroke_items + "0 as stored, as a host hands a saved "
                                    "project's value, and takes it as none of its items",
         "\"Mode\" is 0, which names none of the popup's items"},
        {"OmbrixStroke", "set 1 3", stroke_mode + "3" + stroke_items + "3 as stored", "\"Mode\" is 3"},
        {"OmbrixStroke", "set 1 -2147483648", stroke_mode + "-2147483648" + stroke_items + "-2147483648",
         "\"Mode\" is -2147483648"},
        // The host saturates what it hands on to 32 bits.
        {"OmbrixStroke", "set 1 2147483648", stroke_mode + "2147483647" + stroke_items + "2147483647",
         "\"Mode\" is 2147483647"},
        // Rounded half away from zero before it is handed on.
        {"OmbrixStroke", "set 1 2.5", stroke_mode + "3", "\"Mode\" is 3"},
        {"OmbrixStroke", "set 1 1.4", "", ""},
        {"OmbrixStroke", "set 1 2", "", ""},
        {"OmbrixStroke", "key 10 0 0",
         "\"Color Type\" (parameter 10) has no item 0: its items count from 1 (1 Color, 2 HLS, 3 Layer, 4 Grd File)",
         "\"Color Type\" is 0"},
        // Blending Mode has separator lines among its 32 entries: the
        // numbers are the ones a project gives, the list cut short.
        {"OmbrixGradientOverlay", "set 23 33",
         "\"Blending Mode\" (parameter 23) has no item 33: its items count from 1 (1 None, 2 Normal, ..., 32 "
         "Luminosity)",
         ""},
    };
    for (const auto& c : cases) {
        WriteAll(dir / "p.omp", Project(c.plugin, c.line + "\n"));
        const Result r = Run({c.plugin, "-i", "in.png", "--project", "p.omp", "-o", "out.png"});
        EXPECT_EQ(r.status, 0) << c.line << r.err;
        if (c.says.empty()) {
            EXPECT_FALSE(Has(r.err, "warning")) << c.line << r.err;
        } else {
            EXPECT_TRUE(Has(r.err, "warning: p.omp: line 4 (\"" + c.line + "\"): " + c.says)) << c.line << r.err;
        }
        // Kept as stored: the number is not replaced by an item.
        EXPECT_EQ(Has(r.err, "the output is the input layer unchanged; " + c.unchanged), !c.unchanged.empty())
            << c.line << r.err;
        if (!c.unchanged.empty()) {
            EXPECT_TRUE(ReadPicture("out.png") == picture) << c.line;
        }
    }
}

// A parameter given twice in a project keeps its last value, as the host
// keeps it; both lines are named, as the command line refuses the same.
TEST_F(RenderWarningsTest, AParameterGivenTwiceNamesBothLines)
{
    WritePicture("in.png", BlockPicture(40, 30, 12, 10, 28, 20));
    ASSERT_EQ(Run({"OmbrixStroke", "-i", "in.png", "--set", "Mode=Normal", "--set", "Size=7", "-o", "seven.png"})
                  .status,
              0);
    const struct {
        std::string values;
        std::string says;
    } cases[] = {
        {"set 1 1\nset 7 2\nset 7 7\n",
         "warning: p.omp: lines 5 and 6 both set \"Size\" (parameter 7); the last, line 6 (\"set 7 7\"), is the "
         "one the host keeps: give it once"},
        {"set 7 2\nset 1 1\n\nset 7 4\n  set 7   7  \n",
         "warning: p.omp: lines 4, 7 and 8 all set \"Size\" (parameter 7); the last, line 8 (\"set 7   7\")"},
        {"set 1 1\nkey 7 1 2\nkey 7 1.0 7\n",
         "warning: p.omp: lines 5 and 6 both give \"Size\" (parameter 7) a keyframe at 1 s; the last, line 6, is "
         "the one the host keeps"},
    };
    for (const auto& c : cases) {
        WriteAll(dir / "p.omp", Project("OmbrixStroke", c.values));
        const Result r = Run({"OmbrixStroke", "-i", "in.png", "--project", "p.omp", "-o", "out.png"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(r.err, c.says)) << c.values << r.err;
        EXPECT_EQ(ReadAll(dir / "out.png"), ReadAll(dir / "seven.png")) << c.values;
    }
}

// A set line beside keyframes of the same parameter: before them it is
// not used, after them it drops them. Either way the host applies the
// lines in order, and the picture is the one that order gives.
TEST_F(RenderWarningsTest, ASetBesideKeyframesIsNamedWithWhatTheHostKeeps)
{
    WritePicture("in.png", BlockPicture(40, 30, 12, 10, 28, 20));
    const std::vector<std::string> normal = {"OmbrixStroke", "-i", "in.png", "--set", "Mode=Normal"};
    auto render = [&](std::vector<std::string> more, const std::string& out) {
        std::vector<std::string> args = normal;
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), {"-o", out});
        return Run(args);
    };
    ASSERT_EQ(render({"--key", "Size@0=2", "--key", "Size@1.5=8", "--time", "1"}, "keyed.png").status, 0);
    ASSERT_EQ(render({"--set", "Size=6"}, "six.png").status, 0);
    const struct {
        std::string values;
        std::string says;
        const char* same_as;
    } cases[] = {
        {"set 7 6\nkey 7 0 2\nkey 7 1.5 8\n",
         "warning: p.omp: line 4 (\"set 7 6\") is not used: \"Size\" (parameter 7) has keyframes (lines 5 and 6), "
         "which give its value at every time; give that value as a keyframe instead",
         "keyed.png"},
        {"key 7 0 2\nkey 7 1.5 8\nset 7 6\n",
         "warning: p.omp: line 6 (\"set 7 6\") drops the keyframes of \"Size\" (parameter 7) on lines 4 and 5: a "
         "set line makes the parameter constant",
         "six.png"},
    };
    for (const auto& c : cases) {
        WriteAll(dir / "p.omp", Project("OmbrixStroke", c.values));
        const Result r = render({"--project", "p.omp", "--time", "1"}, "out.png");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(r.err, c.says)) << c.values << r.err;
        EXPECT_EQ(ReadAll(dir / "out.png"), ReadAll(dir / c.same_as)) << c.values;
    }
    // Keyframes of one parameter and a set of another: nothing to say.
    WriteAll(dir / "p.omp", Project("OmbrixStroke", "set 7 6\nkey 18 0 100\nkey 18 1.5 20\n"));
    const Result fine = render({"--project", "p.omp"}, "out.png");
    EXPECT_EQ(fine.status, 0);
    EXPECT_FALSE(Has(fine.err, "warning")) << fine.err;
}

// Line numbers count every line as the host's reader does: blank lines,
// CRLF line ends and a byte-order mark; standard input is named as such.
TEST_F(RenderWarningsTest, ProjectLineNumbersCountEveryLine)
{
    const std::string text = "\xEF\xBB\xBFombrix-project 1\r\nplugin OmbrixStroke\r\n\r\neffect\r\n\r\nset 1 0\r\nend\r\n";
    WriteAll(dir / "p.omp", text);
    const Result file = Run({"OmbrixStroke", "--project", "p.omp", "--downsample", "8", "-o", "a.png"});
    EXPECT_EQ(file.status, 0);
    EXPECT_TRUE(Has(file.err, "warning: p.omp: line 6 (\"set 1 0\"): \"Mode\" (parameter 1) has no item 0"))
        << file.err;
    const Result piped = Run({"OmbrixStroke", "--project", "-", "--downsample", "8", "-o", "a.png"}, text);
    EXPECT_EQ(piped.status, 0);
    EXPECT_TRUE(Has(piped.err, "warning: standard input: line 6 (\"set 1 0\")")) << piped.err;
}

}  // namespace
