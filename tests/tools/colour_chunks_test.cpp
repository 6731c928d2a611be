// Colour chunks of a PNG (gamma, chromaticities, sRGB intent, an ICC
// profile, coding code points) convert nothing: the pixels are taken as
// stored, the output carries none of them, and -v names those ignored.
#include "../hostemu/hand_made_png.h"
#include "render_child.h"

namespace {

using namespace render_child;

// The chunk types of a PNG, in order; empty when it is none.
std::vector<std::string> ChunkTypes(const std::string& png)
{
    std::vector<std::string> types;
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return types;
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t length = uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
                                uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
        types.push_back(png.substr(at + 4, 4));
        at += 12 + size_t(length);
    }
    return types;
}

// PNG with the given chunks put between its header and its image data.
std::string WithChunks(const std::string& png, const std::string& chunks)
{
    const size_t after_header = 8 + 25;
    return png.substr(0, after_header) + chunks + png.substr(after_header);
}

const std::string kGamma = hand_made_png::Chunk("gAMA", hand_made_png::U32(45455));
const std::string kChromaticities = hand_made_png::Chunk("cHRM", std::string(32, '\x01'));
const std::string kSrgb = hand_made_png::Chunk("sRGB", std::string(1, '\0'));
// A profile far longer than one read of the decoder, which it skips.
const std::string kProfile = hand_made_png::Chunk("iCCP", std::string("Display P3\0\0", 12) + std::string(70000, 'p'));
const std::string kCodePoints = hand_made_png::Chunk("cICP", std::string{9, 16, 0, 1});
const std::string kText = hand_made_png::Chunk("tEXt", std::string("Comment\0sRGB gAMA", 17));

class ColourChunksTest : public RenderChildTest {};

TEST_F(ColourChunksTest, AreIgnoredAndNamedWithVerbose)
{
    const std::string plain = ReadAll(Png("plain.png", 40, 30));
    ASSERT_EQ(ChunkTypes(plain).front(), "IHDR");
    const struct {
        std::string chunks;
        const char* named;   // as -v names them; empty: nothing said
    } cases[] = {
        {kGamma + kChromaticities + kSrgb, "(gAMA, cHRM, sRGB)"},
        {kProfile + kGamma, "(iCCP, gAMA)"},
        {kCodePoints + kText + kSrgb + kSrgb, "(cICP, sRGB)"},
        {kText, ""},
        {"", ""},
    };
    const std::vector<std::string> common = {"OmbrixStroke", "--set", "Size=4", "--depth", "16"};
    auto render = [&](std::vector<std::string> args) {
        args.insert(args.begin(), common.begin(), common.end());
        return Run(args, Options{ReadAll(dir / "in.png"), std::nullopt, {}});
    };
    WriteAll(dir / "in.png", plain);
    ASSERT_EQ(render({"-i", "in.png", "-o", "expected.png"}).status, 0);
    const std::string expected = ReadAll(dir / "expected.png");
    for (const auto& c : cases) {
        WriteAll(dir / "in.png", WithChunks(plain, c.chunks));
        for (const std::string input : {"in.png", "-"}) {
            const std::string name = input == "-" ? "standard input" : input;
            const Result verbose = render({"-v", "-i", input, "-o", "v.png"});
            ASSERT_EQ(verbose.status, 0) << c.named << " " << input << ": " << verbose.err;
            const std::string said = "input " + name + ": its colour chunks " + c.named +
                                     " are ignored: the pixels are taken as stored, and the output PNG has no "
                                     "colour chunk";
            EXPECT_EQ(Has(verbose.err, said), *c.named != '\0') << c.named << " " << input << ": " << verbose.err;
            EXPECT_EQ(Has(verbose.err, "colour chunk"), *c.named != '\0') << input << ": " << verbose.err;
            const Result quiet = render({"-i", input, "-o", "q.png"});
            ASSERT_EQ(quiet.status, 0) << quiet.err;
            // Without -v the chunks are not named (the opaque picture's
            // cut-off stroke is warned about all the same).
            EXPECT_FALSE(Has(quiet.err, "colour chunk")) << c.named << ": " << quiet.err;
            // The same pixels as without the chunks, byte for byte, and no
            // colour chunk written.
            EXPECT_EQ(ReadAll(dir / "v.png"), expected) << c.named << " " << input;
            EXPECT_EQ(ReadAll(dir / "q.png"), expected) << c.named << " " << input;
        }
    }
    for (const std::string& type : ChunkTypes(expected))
        for (const char* colour : {"gAMA", "cHRM", "sRGB", "iCCP", "cICP"}) EXPECT_NE(type, colour);
}

// A layer given to a layer parameter is read the same way.
TEST_F(ColourChunksTest, AreNamedForALayerParameterToo)
{
    const std::string plain = ReadAll(Png("plain.png", 16, 16));
    WriteAll(dir / "texture.png", WithChunks(plain, kSrgb + kProfile));
    const Result r = Run({"OmbrixStroke", "-v", "--downsample", "8", "--layer", "Texture=texture.png", "-o", "a.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "layer texture.png: its colour chunks (sRGB, iCCP) are ignored")) << r.err;
}

// The chunks are followed through reads of any size, from memory and from
// a stream, and listed in file order, each once.
TEST_F(ColourChunksTest, TheReaderListsThemInFileOrder)
{
    const std::string plain = ReadAll(Png("plain.png", 5, 3));
    const std::string png = WithChunks(plain, kText + kProfile + kGamma + kProfile + kCodePoints);
    std::string error, warning;
    std::vector<std::string> chunks = {"left over"};
    hostemu::Image image;
    ASSERT_TRUE(hostemu::ReadPngBytes(png, "f.png", hostemu::Depth::k8, &image, &error, &warning, &chunks)) << error;
    EXPECT_EQ(chunks, (std::vector<std::string>{"iCCP", "gAMA", "cICP"}));
    WriteAll(dir / "f.png", png);
    std::FILE* file = std::fopen(Path("f.png").c_str(), "rb");
    ASSERT_TRUE(file);
    ASSERT_TRUE(hostemu::ReadPngStream(file, png.size(), "f.png", hostemu::Depth::k8, &image, &error, &warning,
                                       &chunks))
        << error;
    std::fclose(file);
    EXPECT_EQ(chunks, (std::vector<std::string>{"iCCP", "gAMA", "cICP"}));
    ASSERT_TRUE(hostemu::ReadPng(Path("plain.png"), hostemu::Depth::k8, &image, &error, &warning, &chunks));
    EXPECT_TRUE(chunks.empty());
}

}  // namespace
