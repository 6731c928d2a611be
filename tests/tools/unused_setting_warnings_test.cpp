// A value given to a parameter that the chosen modes do not use: the
// plug-in hides or disables it when asked to update its interface for the
// values, and the command says so, naming the controls that decide it.
// Each warned value is checked to change nothing in the picture, and each
// expected control comes from the plug-ins' interface rules as a user sees
// them in the host's effect controls.
#include "render_warnings_run.h"

namespace {

using namespace render_warnings;

struct Case {
    std::string plugin;
    std::vector<std::string> chosen;   // settings the warned value stays unused with
    std::vector<std::string> value;    // the value given
    std::string says;                  // after "warning: "; empty: no warning
};

TEST_F(RenderWarningsTest, AValueTheChosenModesDoNotUseIsNamedWithWhatDecidesIt)
{
    WritePicture("in.png", BlockPicture(48, 36, 10, 8, 38, 28));
    WritePicture("texture.png", OpaquePicture(6, 6));
    const Case cases[] = {
        {"OmbrixGradientOverlay", {}, {"--set", "Opacity=50"},
         "--set \"Opacity=50\": \"Opacity\" is hidden while \"Mode\" is Two, so its value changes nothing; the "
         "plug-in shows it when \"Mode\" is In Point/Duration (in use with a like name: \"Starting Opacity\", "
         "\"Ending Opacity\", \"Global Opacity\")"},
        {"OmbrixGradientOverlay", {}, {"--set", "Middle Color=#00ff00"},
         "--set \"Middle Color=#00ff00\": \"Middle Color\" is disabled while \"Mode\" is Two, so its value "
         "changes nothing; the plug-in enables it when \"Mode\" is Three"},
        {"OmbrixGradientOverlay", {"--set", "Mode=Three"}, {"--set", "Middle Color=#00ff00"}, ""},
        {"OmbrixGradientOverlay", {"--set", "Mode=In Point/Duration"}, {"--set", "Opacity=50"}, ""},
        {"OmbrixDropShadow", {}, {"--set", "Hue=90"},
         "--set \"Hue=90\": \"Hue\" is hidden while \"Color Type\" is Color, so its value changes nothing; the "
         "plug-in shows it when \"Color Type\" is HLS"},
        {"OmbrixDropShadow", {"--set", "Color Type=HLS"}, {"--set", "Hue=90"}, ""},
        {"OmbrixDropShadow", {"--set", "Mode=Normal"}, {"--set", "Neighbor=9"},
         "--set \"Neighbor=9\": \"Neighbor\" is hidden while \"Mode\" is Normal and \"Translucent Mode\" is "
         "Parts, so its value changes nothing; the plug-in shows it when \"Mode\" is Translucent and "
         "\"Translucent Mode\" is Neighbor"},
        {"OmbrixStroke", {}, {"--set", "Texture Scale=50"},
         "--set \"Texture Scale=50\": \"Texture Scale\" is disabled while \"Texture\" has no layer, so its value "
         "changes nothing; the plug-in enables it when \"Texture\" has a layer"},
        {"OmbrixStroke", {"--layer", "Texture=texture.png"}, {"--set", "Texture Scale=50"}, ""},
        {"OmbrixStroke", {}, {"--set", "Reverse=on"},
         "--set \"Reverse=on\": \"Reverse\" is disabled while \"Color Type\" is Color and \"Gradient\" is off, so "
         "its value changes nothing; the plug-in enables it when \"Color Type\" is Layer or Grd File, or "
         "\"Gradient\" is on"},
        {"OmbrixPatternOverlay", {"--set", "Pattern=Layer", "--layer", "Pattern Layer=texture.png", "--set",
                                  "Wrap=Mirror"},
         {"--set", "Overlap=10"},
         "--set \"Overlap=10\": \"Overlap\" is disabled while \"Wrap\" is Mirror, so its value changes nothing; "
         "the plug-in enables it when \"Wrap\" is Repeat"},
        // Keyframes are read where the picture is rendered.
        {"OmbrixGradientOverlay", {"--key", "Mode@0=Two", "--key", "Mode@1=Three", "--time", "2"},
         {"--set", "Middle Color=#00ff00"}, ""},
        {"OmbrixGradientOverlay", {"--key", "Mode@0=Two", "--key", "Mode@1=Three", "--time", "0.5"},
         {"--key", "Middle Color@0=#00ff00"}, "--key \"Middle Color@0=#00ff00\": \"Middle Color\" is disabled"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> without = {c.plugin, "-i", "in.png", "-o", "without.png"};
        without.insert(without.end(), c.chosen.begin(), c.chosen.end());
        std::vector<std::string> with = without;
        with[4] = "with.png";
        with.insert(with.end(), c.value.begin(), c.value.end());
        const Result r = Run(with);
        const std::string name = c.plugin + " " + c.value.back();
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        if (c.says.empty()) {
            EXPECT_FALSE(Has(r.err, "warning")) << name << ": " << r.err;
            continue;
        }
        EXPECT_TRUE(Has(r.err, "warning: " + c.says)) << name << ": " << r.err;
        // What is warned about changes nothing, as said.
        ASSERT_EQ(Run(without).status, 0) << name;
        EXPECT_EQ(ReadAll(dir / "with.png"), ReadAll(dir / "without.png")) << name;
    }
}

// A project's value is named by its line; one the command line gives over
// it, by the option.
TEST_F(RenderWarningsTest, AnUnusedValueIsNamedWhereItWasGiven)
{
    WriteAll(dir / "p.omp", "ombrix-project 1\nplugin OmbrixGradientOverlay\neffect\nset 16 50\nset 13 0 255 0\nend\n");
    const Result r = Run({"OmbrixGradientOverlay", "--project", "p.omp", "--set", "Color=#0000ff", "--downsample",
                          "8", "-o", "a.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "warning: p.omp: line 4 (\"set 16 50\"): \"Opacity\" is hidden while \"Mode\" is Two"))
        << r.err;
    EXPECT_TRUE(Has(r.err, "warning: --set \"Color=#0000ff\": \"Color\" is hidden while \"Mode\" is Two")) << r.err;
    EXPECT_FALSE(Has(r.err, "line 5")) << r.err;
}

}  // namespace
