// A project written by hand and refused at one of its lines: the message
// names the line and says what it should hold, as the command line's
// messages do; value lines point to --list-params.
#include "render_child.h"

namespace {

using namespace render_child;

class ProjectLineErrorsTest : public RenderChildTest {};

const std::string kHead = "ombrix-project 1\nplugin OmbrixStroke\neffect\n";

TEST_F(ProjectLineErrorsTest, SayWhatTheLineShouldHold)
{
    const std::string list_params = "Run ombrix-render OmbrixStroke --list-params for each parameter's index";
    const struct {
        std::string text;
        std::string says;
        bool points_to_the_list;
    } cases[] = {
        // A name where the index goes: the index it has.
        {kHead + "set Size 20\nend\n",
         "line 4: no such parameter \"Size\": a parameter is given by its index, a whole number from 1 "
         "to 37; Size is 7",
         true},
        {kHead + "set color 0 0 255\nend\n", "line 4: no such parameter \"color\": a parameter is given by its index, "
                                             "a whole number from 1 to 37; Color is 12", true},
        {kHead + "set 38 1\nend\n", "line 4: no such parameter \"38\": a parameter is given by its index", true},
        {kHead + "set\nend\n", "line 4: no such parameter: the line gives no index", true},
        // A value in a form the parameter does not take.
        {kHead + "set 7 20px\nend\n",
         "line 4: bad value \"20px\" for parameter 7 (Size), which takes one number, such as 12 or -2.5, without "
         "a unit",
         true},
        {kHead + "set 7 abc\nend\n", "line 4: bad value \"abc\" for parameter 7 (Size), which takes one number", true},
        // A long line is quoted in part.
        {kHead + "set 7 " + std::string(100000, 'x') + "\nend\n",
         "line 4: bad value \"" + std::string(60, 'x') + "...\" for parameter 7 (Size)", true},
        {kHead + "set 7 20 px\nend\n",
         "line 4: text after the value: \"px\"; parameter 7 (Size) takes one number", true},
        {kHead + "set 12 #ff0000\nend\n",
         "line 4: bad value \"#ff0000\" for parameter 12 (Color), which takes three whole numbers from 0 to 255, "
         "red green blue",
         true},
        {kHead + "set 1 Normal\nend\n",
         "line 4: bad value \"Normal\" for parameter 1 (Mode), which takes one number, the item counted from 1 "
         "(1 to 2)",
         true},
        {kHead + "set 28 640,360\nend\n",
         "line 4: bad value \"640,360\" for parameter 28 (Texture Position), which takes two numbers, x y in "
         "layer pixels",
         true},
        {kHead + "key 7 1s 20\nend\n", "line 4: bad keyframe time \"1s\": a key line is key INDEX SECONDS VALUE",
         true},
        {kHead + "set 9 1\nend\n", "line 4: parameter 9 (Color) keeps no value", true},
        // Comments have no room in the format: said as such.
        {kHead + "# a wide stroke\nset 7 20\nend\n",
         "line 4: a comment, which a project has no room for: remove the line", false},
        {kHead + "  // size\nend\n", "line 4: a comment, which a project has no room for", false},
        {"# made by hand\n" + kHead + "end\n",
         "line 1: not an ombrix project: the line is a comment, which a project has no room for; a project "
         "starts with the line \"ombrix-project 1\"",
         false},
        {"ombrix-project 1\n; for the stroke\nplugin OmbrixStroke\n",
         "line 2: a comment, which a project has no room for: remove the line; the second line is \"plugin NAME\"",
         false},
        {kHead + "frobnicate 7 20\nend\n", "line 4: unknown line \"frobnicate\": a line is effect, set, key or end",
         false},
    };
    for (const auto& c : cases) {
        WriteAll(dir / "p.omp", c.text);
        const Result r = Run({"OmbrixStroke", "--project", "p.omp", "--downsample", "8", "-o", "a.png"});
        EXPECT_EQ(r.status, 1) << c.text;
        EXPECT_TRUE(Has(r.err, "error: p.omp: " + c.says)) << c.text << "\n" << r.err;
        EXPECT_EQ(Has(r.err, list_params), c.points_to_the_list) << c.text << "\n" << r.err;
        EXPECT_FALSE(fs::exists(dir / "a.png")) << c.text;
        EXPECT_LT(r.err.size(), 400u) << r.err;
    }
}

// Lines that end in a carriage return alone read as one line: said at the
// line where the first of them is, whatever it holds.
TEST_F(ProjectLineErrorsTest, LinesEndingInACarriageReturnAloneAreCalledSo)
{
    const std::string cr_alone = "the lines end in a carriage return (CR) alone, as some old editors save text; "
                                 "save the file with LF or CR LF line ends";
    std::string all_cr = kHead + "set 7 20\nend\n";
    std::replace(all_cr.begin(), all_cr.end(), '\n', '\r');
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {all_cr, "p.omp: line 1: " + cr_alone},
        {"\xEF\xBB\xBF" + all_cr, "p.omp: line 1: " + cr_alone},
        {"\r\n\r\n" + all_cr, "p.omp: line 3: " + cr_alone},
        {"ombrix-project 1\nplugin OmbrixStroke\reffect\rend\r", "p.omp: line 2: " + cr_alone},
        {kHead + "set 7 20\rend\n", "p.omp: line 4: " + cr_alone},
    };
    for (const auto& c : cases) {
        WriteAll(dir / "p.omp", c.text);
        const Result r = Run({"OmbrixStroke", "--project", "p.omp", "--downsample", "8", "-o", "a.png"});
        EXPECT_EQ(r.status, 1) << c.says;
        EXPECT_TRUE(Has(r.err, "error: " + c.says)) << c.says << "\n" << r.err;
    }
    // From standard input too, named so.
    const Result r = Run({"OmbrixStroke", "--project", "-", "--downsample", "8", "-o", "a.png"},
                         Options{all_cr, std::nullopt, {}});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "error: standard input: line 1: " + cr_alone)) << r.err;
}

// What was read before stays read: well-formed lines with blanks, CR LF
// ends and values of every kind render.
TEST_F(ProjectLineErrorsTest, WellFormedLinesStillRender)
{
    const std::string text = kHead + "set 7 20\r\n\tset  12  0 0 255 \r\nkey 3 0 5\nkey 3 1 7\nset 28 10 20\nend\n";
    WriteAll(dir / "p.omp", text);
    const Result r = Run({"OmbrixStroke", "--project", "p.omp", "--downsample", "8", "-o", "a.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(dir / "a.png").compare(0, 4, "\x89PNG"), 0);
}

}  // namespace
