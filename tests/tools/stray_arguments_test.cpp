// Arguments out of place, as users of other image tools type them: each is
// refused before any work with what was probably meant, in the order
// typed, and nothing is written.
#include "render_child.h"

namespace {

using namespace render_child;

class StrayArgumentsTest : public RenderChildTest {};

TEST_F(StrayArgumentsTest, AreExplainedWithWhatWasMeant)
{
    Png("in.png", 8, 8);
    Png("b.png", 8, 8);
    Png("c.png", 8, 8);
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> says;
    } cases[] = {
        // A mistyped option: the option meant.
        {{"OmbrixStroke", "--dept", "16", "-o", "o.png"}, {"error: unknown option --dept (did you mean --depth?)"}},
        {{"OmbrixStroke", "--dept=16", "-o", "o.png"}, {"unknown option --dept (did you mean --depth?)"}},
        {{"OmbrixStroke", "-o", "o.png", "--thread", "2"}, {"unknown option --thread (did you mean --threads?)"}},
        {{"OmbrixStroke", "-o", "o.png", "-x"}, {"unknown option -x (--help lists the options)"}},
        // Input and output as other tools take them: in the order typed.
        {{"in.png", "OmbrixStroke", "o.png"},
         {"unexpected arguments OmbrixStroke o.png: only the plug-in is named without an option",
          "(in.png was taken as the plug-in)", "the input layer is given with -i and the output with -o",
          "ombrix-render OmbrixStroke -i in.png -o o.png"}},
        {{"OmbrixStroke", "in.png", "o.png"},
         {"unexpected arguments in.png o.png", "ombrix-render OmbrixStroke -i in.png -o o.png"}},
        // A wildcard the shell expanded into several names.
        {{"OmbrixStroke", "-i", "b.png", "c.png", "in.png", "-o", "o.png"},
         {"-i takes one file, and 2 more follow it (c.png in.png): a wildcard such as *.png that matched "
          "several files?"}},
        {{"-i", "b.png", "c.png", "OmbrixStroke", "-o", "o.png"},
         {"-i takes one file, and 1 more word follows it (c.png): a wildcard"}},
        {{"OmbrixStroke", "--input=b.png", "c.png", "-o", "o.png"},
         {"--input takes one file, and 1 more word follows it (c.png)"}},
        // A blank after "=".
        {{"OmbrixStroke", "--output=", "o.png"},
         {"--output= is given nothing: a blank follows the \"=\", and o.png comes after it; write "
          "--output=o.png"}},
        // One word a value.
        {{"OmbrixStroke", "--set", "Size", "20", "-o", "o.png"},
         {"--set takes one word, NAME=VALUE, and 20 follows Size after a blank; write --set \"Size=20\""}},
        {{"--set", "Size=10", "Mode=Normal", "OmbrixStroke", "-o", "o.png"},
         {"--set takes one value, and 1 more word follows it (Mode=Normal); repeat --set for each value"}},
        // Help asked for as other tools take it.
        {{"help"}, {"error: \"help\" is no plug-in or argument: for usage, run ombrix-render --help"}},
        {{"OmbrixStroke", "help"}, {"\"help\" is no plug-in or argument: for usage, run ombrix-render --help"}},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, 1) << shown;
        for (const std::string& part : c.says) EXPECT_TRUE(Has(r.err, part)) << shown << "\n" << r.err;
        // Neither the parser's own words nor the wrong hint.
        EXPECT_FALSE(Has(r.err, "not expected")) << shown << "\n" << r.err;
        EXPECT_FALSE(Has(r.err, "add -o")) << shown << "\n" << r.err;
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"b.png", "c.png", "in.png"})) << shown;
    }
}

// The explanations change nothing that was accepted: the same words in
// their places render.
TEST_F(StrayArgumentsTest, TheWordsInTheirPlacesRender)
{
    Png("in.png", 8, 8);
    const std::vector<std::vector<std::string>> accepted = {
        {"OmbrixStroke", "-i", "in.png", "-o", "o.png"},
        {"--input=in.png", "OmbrixStroke", "--output=o.png", "--depth", "16"},
        {"OmbrixStroke", "--set", "Size=20", "-o", "o.png", "--", },
        {"-vi", "in.png", "OmbrixStroke", "-oo.png"},
    };
    for (const auto& args : accepted) {
        fs::remove(dir / "o.png");
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_EQ(ReadAll(dir / "o.png").compare(0, 4, "\x89PNG"), 0) << args[0];
    }
}

}  // namespace
