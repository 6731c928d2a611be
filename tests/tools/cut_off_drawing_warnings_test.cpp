// A stroke or shadow reaching past the layer's box is cut off there: the
// host gives a render the layer's box and nothing more. When the output
// keeps none of what the plug-in draws (a picture opaque to its edges),
// the command says so, how far it reaches and what to do; with -v, also
// when only part is cut. The lengths expected are the stroke's size and
// the shadow's offset and softness as a user sets them (Direction 180
// casts straight down, 90 straight right).
#include "render_warnings_run.h"

namespace {

using namespace render_warnings;

const std::string kUnchanged = "warning: the output is the input layer unchanged: what the plug-in draws around the "
                               "layer lies ";

// A picture opaque to its edges keeps nothing of a stroke or shadow around
// it: said at every depth and downsampling, with the edges and the length
// past them; the picture is still written, and is the input.
TEST_F(RenderWarningsTest, AnOutputThatKeepsNothingOfTheEffectSaysWhatWasCutAndWhatToDo)
{
    const hostemu::Image opaque = OpaquePicture(48, 36);
    WritePicture("opaque.png", opaque);
    const struct {
        std::vector<std::string> args;
        std::string past;   // after kUnchanged at full resolution
        std::string margin;
    } cases[] = {
        {{"OmbrixStroke", "--set", "Mode=Normal", "--set", "Size=5"},
         "up to 5 pixels past its left, top, right and bottom edges", "of at least 5 pixels"},
        {{"OmbrixStroke", "--set", "Size=12"}, "up to 12 pixels past its left, top, right and bottom edges",
         "of at least 12 pixels"},
        {{"OmbrixDropShadow", "--set", "Direction=180", "--set", "Distance=10"}, "up to 10 pixels past its bottom edge",
         "of at least 10 pixels"},
        {{"OmbrixDropShadow", "--set", "Mode=Normal", "--set", "Direction=90", "--set", "Distance=7"},
         "up to 7 pixels past its right edge", "of at least 7 pixels"},
        {{"OmbrixDropShadow", "--set", "Distance=0", "--set", "Softness=4"},
         "up to 4 pixels past its left, top, right and bottom edges", "of at least 4 pixels"},
    };
    for (const auto& c : cases) {
        for (const char* depth : {"8", "16", "32"}) {
            for (const char* downsample : {"1", "2"}) {
                std::vector<std::string> args = c.args;
                args.insert(args.end(), {"-i", "opaque.png", "--depth", depth, "--downsample", downsample, "-o",
                                         "out.png"});
                const Result r = Run(args);
                const std::string name = c.args.back() + " at " + depth + " bits, 1/" + downsample;
                EXPECT_EQ(r.status, 0) << name << ": " << r.err;
                EXPECT_EQ(r.out, "") << name;
                if (std::string(downsample) == "1") {
                    EXPECT_TRUE(Has(r.err, kUnchanged + c.past + " and is cut off there, since the output keeps the "
                                                               "layer's box (48 x 36); give the subject a "
                                                               "transparent margin " +
                                               c.margin + " (a PNG with an alpha channel) to keep it"))
                        << name << ": " << r.err;
                    EXPECT_TRUE(ReadPicture("out.png") == opaque) << name;
                } else {
                    // A rendered pixel stands for two: the length is known to two pixels.
                    EXPECT_TRUE(Has(r.err, kUnchanged + "up to about ")) << name << ": " << r.err;
                    EXPECT_TRUE(Has(r.err, "the output keeps the layer's box (24 x 18)")) << name << ": " << r.err;
                }
            }
        }
    }
    // A shadow drawn alone that falls wholly past an edge leaves nothing at all.
    WritePicture("at_edge.png", BlockPicture(48, 36, 40, 10, 48, 26));
    const Result alone = Run({"OmbrixDropShadow", "--set", "Shadow Only=on", "--set", "Direction=90", "--set",
                              "Distance=12", "-i", "at_edge.png", "-o", "out.png"});
    EXPECT_EQ(alone.status, 0);
    EXPECT_TRUE(Has(alone.err, "warning: the output is fully transparent: what the plug-in draws around the layer "
                               "lies up to 12 pixels past its right edge"))
        << alone.err;
    EXPECT_TRUE(ReadPicture("out.png") == hostemu::Image(48, 36, hostemu::Depth::k8));
}

// At differing factors across and down (a custom resolution) a rendered
// pixel stands for two layer pixels across and four down: the shadow's
// offset is moved by each axis's factor and said in layer pixels.
TEST_F(RenderWarningsTest, DifferingFactorsSayTheLengthInLayerPixelsOfEachAxis)
{
    WritePicture("opaque.png", OpaquePicture(48, 36));
    const struct {
        const char* direction;
        std::string past;
    } cases[] = {
        {"180", "up to about 8 pixels past its bottom edge"},
        {"90", "up to about 8 pixels past its right edge"},
    };
    for (const auto& c : cases) {
        const Result r = Run({"OmbrixDropShadow", "--set", "Mode=Normal", "--set", std::string("Direction=") + c.direction,
                              "--set", "Distance=8", "-i", "opaque.png", "--downsample", "2,4", "-o", "out.png"});
        EXPECT_EQ(r.status, 0) << c.direction << ": " << r.err;
        EXPECT_TRUE(Has(r.err, kUnchanged + c.past)) << c.direction << ": " << r.err;
        EXPECT_TRUE(Has(r.err, "the output keeps the layer's box (24 x 9)")) << c.direction << ": " << r.err;
    }
}

// A subject with room around it loses nothing; one near an edge loses
// part, which -v says and a plain run does not; what lies past the edges
// of the sample layer is said with -v alone.
TEST_F(RenderWarningsTest, APartlyCutEffectIsSaidWithVerbose)
{
    WritePicture("room.png", BlockPicture(64, 48, 24, 18, 40, 30));
    WritePicture("near.png", BlockPicture(64, 48, 20, 4, 44, 44));
    const struct {
        std::vector<std::string> args;
        std::string verbose_says;   // empty: nothing about a cut
    } cases[] = {
        {{"OmbrixStroke", "--set", "Mode=Normal", "--set", "Size=10", "-i", "room.png"}, ""},
        {{"OmbrixDropShadow", "--set", "Direction=90", "--set", "Distance=20", "-i", "room.png"}, ""},
        {{"OmbrixStroke", "--set", "Mode=Normal", "--set", "Size=10", "-i", "near.png"},
         "part of what the plug-in draws lies up to 6 pixels past its top and bottom edges and is cut off there (the "
         "output keeps the layer's box, 64 x 48); a transparent margin of at least 6 pixels around the subject "
         "keeps it"},
        {{"OmbrixDropShadow", "--set", "Direction=90", "--set", "Distance=30", "-i", "near.png"},
         "part of what the plug-in draws lies up to 10 pixels past its right edge"},
        // The overlays draw inside the layer's shapes only.
        {{"OmbrixGradientOverlay", "-i", "near.png"}, ""},
        {{"OmbrixPatternOverlay", "--set", "Pattern=Layer", "--layer", "Pattern Layer=room.png", "-i", "near.png"},
         ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> plain = c.args;
        plain.insert(plain.end(), {"-o", "out.png"});
        std::vector<std::string> verbose = plain;
        verbose.push_back("-v");
        const Result quiet = Run(plain), told = Run(verbose);
        const std::string name = c.args[0] + " " + c.args.back();
        EXPECT_EQ(quiet.status, 0) << name << ": " << quiet.err;
        EXPECT_EQ(told.status, 0) << name << ": " << told.err;
        EXPECT_FALSE(Has(quiet.err, "cut off")) << name << ": " << quiet.err;
        const bool said = Has(told.err, c.verbose_says.empty() ? "cut off" : c.verbose_says);
        EXPECT_EQ(said, !c.verbose_says.empty()) << name << ": " << told.err;
    }
}

// What is warned about is what a margin gives back: the same settings on
// the picture given the margin the warning asks for draw past the old
// edges, and nothing more is said.
TEST_F(RenderWarningsTest, TheMarginTheWarningAsksForKeepsTheEffect)
{
    WritePicture("opaque.png", OpaquePicture(30, 20));
    hostemu::Image framed(30 + 2 * 9, 20 + 2 * 9, hostemu::Depth::k8);
    const hostemu::Image opaque = OpaquePicture(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) framed.at<PF_Pixel8>(x + 9, y + 9) = opaque.at<PF_Pixel8>(x, y);
    WritePicture("framed.png", framed);
    const std::vector<std::string> stroke = {"OmbrixStroke", "--set", "Mode=Normal", "--set", "Size=9", "-o", "out.png"};
    auto with = [&](const std::string& picture) {
        std::vector<std::string> args = stroke;
        args.insert(args.end(), {"-i", picture, "-v"});
        return Run(args);
    };
    const Result cut = with("opaque.png");
    EXPECT_TRUE(Has(cut.err, "give the subject a transparent margin of at least 9 pixels")) << cut.err;
    const Result kept = with("framed.png");
    EXPECT_EQ(kept.status, 0);
    EXPECT_FALSE(Has(kept.err, "cut off")) << kept.err;
    const hostemu::Image out = ReadPicture("out.png");
    ASSERT_EQ(out.width(), framed.width());
    // The stroke around the old edges is there now: the frame's corners
    // and edges hold opaque stroke pixels.
    EXPECT_EQ(out.at<PF_Pixel8>(1, 20).alpha, 255);
    EXPECT_EQ(out.at<PF_Pixel8>(20, 1).alpha, 255);
    EXPECT_EQ(out.at<PF_Pixel8>(46, 20).alpha, 255);
}

// A stored popup number that names no item leaves the stroke's layer as
// it is: said after the render, beside the line's own warning.
TEST_F(RenderWarningsTest, AnUnchangedOutputNamesAPopupOnNoItem)
{
    const hostemu::Image picture = BlockPicture(40, 30, 10, 8, 30, 22);
    WritePicture("in.png", picture);
    WriteAll(dir / "p.omp", "ombrix-project 1\nplugin OmbrixStroke\neffect\nkey 1 0 1\nkey 1 1 0\nend\n");
    const Result at_one = Run({"OmbrixStroke", "-i", "in.png", "--project", "p.omp", "--time", "1", "-o", "out.png"});
    EXPECT_EQ(at_one.status, 0);
    EXPECT_TRUE(Has(at_one.err, "warning: the output is the input layer unchanged; \"Mode\" is 0, which names none "
                                "of the popup's items"))
        << at_one.err;
    EXPECT_TRUE(ReadPicture("out.png") == picture);
    // At time 0 the same project strokes the layer: nothing is said after it.
    const Result at_zero = Run({"OmbrixStroke", "-i", "in.png", "--project", "p.omp", "-o", "out.png"});
    EXPECT_FALSE(Has(at_zero.err, "unchanged")) << at_zero.err;
    EXPECT_FALSE(ReadPicture("out.png") == picture);
}

}  // namespace
