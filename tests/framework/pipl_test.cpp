/*
 * Checks the property-list bytes that BuildPiplBytes makes for each of the four plug-in identities
 * against a layout written out by hand. The layout is a 10-byte header, then twelve properties,
 * each a 16-byte head followed by its data. The head holds the signature, a four-character key, a
 * zero word and a length. kPlugins holds each identity with its expected total size and padded
 * name length. When OMBRIX_PLUGIN_FILES is defined, the built files, paired with kPlugins by
 * index, must carry exactly those bytes as their resource.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "framework/entry/plugin_identity.h"
#include "plugin_file.h"
#include "pipl_writer.h"

namespace Ombrix {
namespace {

uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// Codes are stored reversed, so "kind" appears in the bytes as 'd', 'n', 'i', 'k'.
std::string CodeAt(const std::vector<uint8_t>& b, size_t at)
{
    // Stored little-endian with the first character most significant.
    return std::string{char(b[at + 3]), char(b[at + 2]), char(b[at + 1]), char(b[at])};
}

struct PluginCase {
    PluginIdentity identity;
    size_t total;
    uint32_t name_length;
};

// Each total is 10 + 12 × 16 + 56 + 2 × name_length, e.g. 258 + 2 × 16 = 290. name_length is the
// name plus its length byte, rounded up to four: 12 + 1 = 13 becomes 16 for OmbrixStroke, and 21 +
// 1 = 22 becomes 24 for OmbrixGradientOverlay.
const PluginCase kPlugins[] = {
    {{"OmbrixStroke", 0x06008022, 0x00001481}, 290, 16},
    {{"OmbrixPatternOverlay", 0x06008020, 0x00001480}, 306, 24},
    {{"OmbrixGradientOverlay", 0x06008022, 0x00001481}, 306, 24},
    {{"OmbrixDropShadow", 0x06000000, 0x00001480}, 298, 20},
};

TEST(PiplBytes, LayoutOfEveryPlugin)
{
    for (const PluginCase& p : kPlugins) {
        const std::vector<uint8_t> b = BuildPiplBytes(p.identity);
        ASSERT_EQ(b.size(), p.total) << p.identity.name;
        // u16 1, u32 0, u32 12.
        const uint8_t header[] = {1, 0, 0, 0, 0, 0, 12, 0, 0, 0};
        EXPECT_EQ(std::memcmp(b.data(), header, sizeof(header)), 0);

        struct Expected {
            const char* key;
            uint32_t length;
            std::vector<uint8_t> data;
        };
        // A Pascal string: the length byte, the characters, then zeros up to name_length.
        std::vector<uint8_t> pascal_name{uint8_t(std::strlen(p.identity.name))};
        pascal_name.insert(pascal_name.end(), p.identity.name,
                           p.identity.name + std::strlen(p.identity.name));
        pascal_name.resize(p.name_length, 0);
        auto le = [](uint32_t v) {
            return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16),
                                        uint8_t(v >> 24)};
        };
        // eINF declares length 2 while four bytes are expected, because the walk below steps by
        // the data vector's size, not the length field. catg is the Pascal string "Ombrix" padded
        // to 8.
        const std::vector<Expected> properties = {
            {"kind", 4, {'T', 'K', 'F', 'e'}},
            {"name", p.name_length, pascal_name},
            {"catg", 8, {6, 'O', 'm', 'b', 'r', 'i', 'x', 0}},
            {"8664", 16, {'E', 'n', 't', 'r', 'y', 'P', 'o', 'i', 'n', 't', 'F', 'u', 'n', 'c', 0, 0}},
            {"ePVR", 4, {2, 0, 0, 0}},
            {"eSVR", 4, {13, 0, 1, 0}},
            {"eVER", 4, {0x01, 0x06, 0x08, 0x00}},
            {"eINF", 2, {0, 0, 0, 0}},
            {"eGLO", 4, le(p.identity.out_flags)},
            {"eGL2", 4, le(p.identity.out_flags2)},
            {"eMNA", p.name_length, pascal_name},
            {"aeFL", 4, {8, 0, 0, 0}},
        };
        // Starts just past the 10-byte header.
        size_t at = 10;
        for (const Expected& e : properties) {
            ASSERT_LE(at + 16, b.size());
            EXPECT_EQ(b[at], 'M');   // "8BIM" as M, I, B, 8
            EXPECT_EQ(b[at + 1], 'I');
            EXPECT_EQ(b[at + 2], 'B');
            EXPECT_EQ(b[at + 3], '8');
            EXPECT_EQ(CodeAt(b, at + 4), e.key);
            EXPECT_EQ(U32At(b, at + 8), 0u);
            EXPECT_EQ(U32At(b, at + 12), e.length) << e.key;
            const std::vector<uint8_t> data(b.begin() + long(at) + 16,
                                            b.begin() + long(at) + 16 + long(e.data.size()));
            EXPECT_EQ(data, e.data) << p.identity.name << " " << e.key;
            at += 16 + e.data.size();
        }
        // No bytes may follow the last property.
        EXPECT_EQ(at, b.size());
    }
}

#ifdef OMBRIX_PLUGIN_FILES
TEST(PiplBytes, EveryBuiltPluginCarriesItsResource)
{
    const std::string files[] = {OMBRIX_PLUGIN_FILES};
    // Files pair with kPlugins by index, so there must be one per plug-in. A file without the
    // resource reads as an empty vector and fails the comparison.
    ASSERT_EQ(std::size(files), std::size(kPlugins));
    for (size_t k = 0; k < std::size(files); ++k) {
        EXPECT_EQ(testing::PluginFileResource(files[k]), BuildPiplBytes(kPlugins[k].identity))
            << files[k];
    }
}
#endif

}  // namespace
}  // namespace Ombrix
